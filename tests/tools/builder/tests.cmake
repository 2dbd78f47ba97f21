vellumine_test(tools_tests
  tools/builder/build_helpers.cpp
  tools/builder/build_command_test.cpp
  tools/builder/chinese_poetry_test.cpp
  tools/builder/collection_writer_test.cpp
  tools/builder/data_set_damage_test.cpp
  tools/builder/data_set_switch_test.cpp
  tools/builder/json_document_test.cpp
  tools/builder/pair_lists_test.cpp
  tools/builder/page_text_test.cpp
  tools/builder/progress_line_test.cpp
  tools/builder/result_page_property_test.cpp
  tools/builder/tei_book_test.cpp
  tools/builder/tei_import_test.cpp
  tools/builder/variant_groups_test.cpp
)
target_link_libraries(tools_tests PRIVATE vellumine_builder)
# The TEI fixture collection, read where it lies.
target_compile_definitions(tools_tests PRIVATE VELLUMINE_TEI_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/tools/builder/tei")
