target_sources(vellumine_search PRIVATE
  search/code_converter.cpp
  search/contents.cpp
  search/data_set_check.cpp
  search/distribution_page.cpp
  search/hit_context.cpp
  search/hit_distribution.cpp
  search/hit_page.cpp
  search/index.cpp
  search/keyword_search.cpp
  search/notifier.cpp
  search/posting_cursor.cpp
  search/query_matcher.cpp
  search/result_links.cpp
  search/result_rows.cpp
  search/result_summary.cpp
  search/variants.cpp
)
