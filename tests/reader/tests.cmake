# The reading session and its parts: no toolkit, no display.
vellumine_test(reader_tests
  reader/command_line_test.cpp
  reader/contents_outline_test.cpp
  reader/open_data_set_test.cpp
  reader/reading_session_test.cpp
  reader/search_history_test.cpp
  reader/small_parts_test.cpp
  search/mini_data_set.cpp
)
target_link_libraries(reader_tests PRIVATE vellumine_reader)
target_compile_definitions(reader_tests PRIVATE VELLUMINE_VERSION="${PROJECT_VERSION}")
