target_sources(vellumine_reader PRIVATE
  reader/command_line.cpp
  reader/contents_listing.cpp
  reader/contents_outline.cpp
  reader/copy_limit.cpp
  reader/data_folder.cpp
  reader/notice_page.cpp
  reader/open_data_set.cpp
  reader/page_files.cpp
  reader/reading_commands.cpp
  reader/reading_session.cpp
  reader/reading_state.cpp
  reader/recent_data_sets.cpp
  reader/result_paging.cpp
  reader/search_form.cpp
  reader/search_history.cpp
  reader/temp_folder.cpp
)
