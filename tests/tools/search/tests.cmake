vellumine_test(search_command_tests
  tools/search/output_writer_test.cpp
  tools/search/search_command_test.cpp
  search/mini_data_set.cpp
)
target_link_libraries(search_command_tests PRIVATE vellumine_search_command)
