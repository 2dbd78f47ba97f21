vellumine_test(platform_tests
  platform/mapped_file_test.cpp
)
