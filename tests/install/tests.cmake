# The installed tree: this build installed into a prefix of the tests' own
# (the fixture install.tree), then the installed programs run from there as
# a user would start them. Installing needs everything built, as ctest after
# a full build has it.
set(installed ${CMAKE_CURRENT_BINARY_DIR}/installed)
set(here ${CMAKE_CURRENT_SOURCE_DIR}/install)
add_test(NAME install.tree COMMAND bash ${here}/install_tree.sh ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR} ${installed})
set_tests_properties(install.tree PROPERTIES FIXTURES_SETUP installed_tree)

add_test(NAME install.search
         COMMAND bash ${here}/installed_search_test.sh ${installed} ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
set_tests_properties(install.search PROPERTIES FIXTURES_REQUIRED installed_tree)

# The manual pages and completions of the installed programs.
if(VELLUMINE_GUI)
  add_test(NAME install.manuals
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/gui/run_under_xvfb.sh bash ${here}/manuals_test.sh ${installed}
                   vellumine-search vellumine-build vellumine)
else()
  add_test(NAME install.manuals COMMAND bash ${here}/manuals_test.sh ${installed} vellumine-search vellumine-build)
endif()
set_tests_properties(install.manuals PROPERTIES FIXTURES_REQUIRED installed_tree)

if(VELLUMINE_GUI)
  add_test(NAME install.desktop_files
           COMMAND bash ${here}/desktop_files_test.sh ${installed} ${VELLUMINE_APP_ID})
  add_test(NAME install.program_starts
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/gui/run_under_xvfb.sh bash ${here}/installed_program_test.sh
                   ${installed})
  set_tests_properties(install.desktop_files install.program_starts PROPERTIES FIXTURES_REQUIRED installed_tree)
  set_property(TEST install.program_starts APPEND PROPERTY
    ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/gui/lsan.supp")
endif()

# The Debian package, made into a folder of the test's own and checked with
# lintian (about a minute).
find_program(DPKG_DEB dpkg-deb)
if(DPKG_DEB)
  add_test(NAME install.deb
           COMMAND bash ${here}/deb_test.sh ${CMAKE_CPACK_COMMAND} ${CMAKE_BINARY_DIR}
                   ${VELLUMINE_DEB_VERSION} $<BOOL:${VELLUMINE_GUI}> ${VELLUMINE_APP_ID})
endif()
