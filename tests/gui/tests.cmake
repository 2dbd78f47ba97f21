# GUI tests: run under their own Xvfb server (run_under_xvfb.sh).
add_executable(gui_tests
  gui/gui_test_main.cpp
  gui/gui_test_env.cpp
  gui/fake_browser.cpp
  gui/logic_test.cpp
  gui/main_window_test.cpp
  gui/looks_test.cpp
  gui/looks_window_test.cpp
  gui/movie_player_test.cpp
  gui/splash_test.cpp
  search/mini_data_set.cpp
)
target_link_libraries(gui_tests PRIVATE vellumine_gui vellumine_testlib GTest::gtest)
add_test(NAME gui_tests COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/gui/run_under_xvfb.sh $<TARGET_FILE:gui_tests>)

# The real program's window with the real browser, on the sample collection
# beside the executables when it is there.
add_executable(gui_end_to_end_tests
  gui/gui_test_main.cpp
  gui/gui_test_env.cpp
  gui/end_to_end_test.cpp
)
target_link_libraries(gui_end_to_end_tests PRIVATE vellumine_gui vellumine_testlib GTest::gtest)
add_test(NAME gui_end_to_end_tests
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/gui/run_under_xvfb.sh $<TARGET_FILE:gui_end_to_end_tests>)
set_tests_properties(gui_end_to_end_tests PROPERTIES
  ENVIRONMENT "VELLUMINE_SAMPLE_DIR=${CMAKE_BINARY_DIR}/bin")
# Under LeakSanitizer the system's GUI libraries' own leaks are suppressed.
set_property(TEST gui_tests gui_end_to_end_tests APPEND PROPERTY
  ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/gui/lsan.supp")

# The real program ended by signals and by a lost display.
add_test(NAME gui_quit_tests
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/gui/run_under_xvfb.sh ${CMAKE_CURRENT_SOURCE_DIR}/gui/quit_test.sh
                 $<TARGET_FILE:vellumine> ${CMAKE_BINARY_DIR}/bin)
set_property(TEST gui_quit_tests APPEND PROPERTY
  ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/gui/lsan.supp")
