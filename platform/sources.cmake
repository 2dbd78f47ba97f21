target_sources(vellumine_platform PRIVATE
  platform/crc32c.cpp
  platform/file.cpp
  platform/file_lock.cpp
  platform/file_sync.cpp
  platform/large_array.cpp
  platform/mapped_file.cpp
  platform/paths.cpp
  platform/unicode.cpp
  platform/utf8.cpp
)
