target_sources(vellumine_platform PRIVATE
  platform/file.cpp
  platform/large_array.cpp
  platform/mapped_file.cpp
  platform/paths.cpp
  platform/unicode.cpp
  platform/utf8.cpp
)
