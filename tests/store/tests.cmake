vellumine_test(store_tests
  store/file_list_test.cpp
  store/hit_finder_test.cpp
  store/hit_highlighter_test.cpp
  store/html_escape_test.cpp
  store/page_composer_test.cpp
  store/page_parser_test.cpp
)
