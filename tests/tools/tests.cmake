vellumine_test(tools_tests
  tools/build_helpers.cpp
  tools/chinese_poetry_test.cpp
  tools/collection_writer_test.cpp
  tools/json_tree_test.cpp
  tools/page_text_test.cpp
  tools/variant_groups_test.cpp
)
target_link_libraries(tools_tests PRIVATE vellumine_builder)
