vellumine_test(platform_tests
  platform/coding_test.cpp
  platform/crc32c_test.cpp
  platform/large_page_heap_test.cpp
  platform/mapped_file_test.cpp
  platform/paths_test.cpp
  platform/unicode_test.cpp
)
