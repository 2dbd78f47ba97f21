target_sources(vellumine_engine PRIVATE
  platform/file.cpp
  platform/large_array.cpp
  platform/mapped_file.cpp
  platform/paths.cpp
  platform/utf8.cpp
)
