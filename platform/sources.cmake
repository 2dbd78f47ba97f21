target_sources(vellumine_platform PRIVATE
  platform/crc32c.cpp
  platform/file.cpp
  platform/file_lock.cpp
  platform/file_sync.cpp
  platform/large_array.cpp
  platform/large_page_heap.cpp
  platform/mapped_file.cpp
  platform/paths.cpp
  platform/unicode.cpp
  platform/utf8.cpp
)

# operator new and delete on the large-page heap, for a program that links
# this in (vellumine-search); a library of the engine never does, so the
# other programs keep the C++ runtime's own.
add_library(vellumine_large_page_new OBJECT platform/large_page_new.cpp)
target_link_libraries(vellumine_large_page_new PUBLIC vellumine_platform)
