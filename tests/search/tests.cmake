vellumine_test(search_tests
  search/code_converter_test.cpp
  search/contents_test.cpp
  search/hit_page_test.cpp
  search/index_test.cpp
  search/posting_cursor_test.cpp
  search/variants_test.cpp
)
