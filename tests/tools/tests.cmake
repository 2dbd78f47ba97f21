# The two programs run as a user runs them: exit codes, messages on
# standard error, the '=' form of options, locales.
vellumine_test(cli_tests
  tools/cli_test.cpp
  search/mini_data_set.cpp
)
find_package(nlohmann_json 3 REQUIRED)
target_link_libraries(cli_tests PRIVATE nlohmann_json::nlohmann_json)
add_dependencies(cli_tests vellumine-search vellumine-build)
target_compile_definitions(cli_tests PRIVATE VELLUMINE_SEARCH_PROGRAM="$<TARGET_FILE:vellumine-search>"
                           VELLUMINE_BUILD_PROGRAM="$<TARGET_FILE:vellumine-build>"
                           VELLUMINE_VERSION="${PROJECT_VERSION}"
                           VELLUMINE_TEI_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/tools/builder/tei")
