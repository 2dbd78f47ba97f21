target_sources(vellumine_store PRIVATE
  store/compatibility_ideographs.cpp
  store/data_set_files.cpp
  store/data_set_manifest.cpp
  store/file_list.cpp
  store/hit_finder.cpp
  store/hit_pattern.cpp
  store/hit_highlighter.cpp
  store/hit_snippets.cpp
  store/html_escape.cpp
  store/open_failure.cpp
  store/page_number.cpp
  store/page_composer.cpp
  store/page_parser.cpp
  store/text_characters.cpp
)
