# Tests that need more than the one-folder-one-program rule gives them.

# The desktop tests (tests/screen): they use the desktop back ends, and the screen test runs the
# `tavuli` built alongside under Xvfb.
if(TARGET test_screen)
  if(TARGET tavuli_desktop AND TARGET tavuli)
    target_link_libraries(test_screen PRIVATE tavuli_desktop)
    target_compile_definitions(test_screen PRIVATE TAVULI_HAVE_DESKTOP=1
      TAVULI_DESKTOP_EXE="$<TARGET_FILE:tavuli>")
    add_dependencies(test_screen tavuli)
  else()
    target_compile_definitions(test_screen PRIVATE TAVULI_HAVE_DESKTOP=0)
  endif()
endif()

# `cmake --install` into a folder of its own, and the installed headless game run from there: it
# must find the installed resources, not the source tree's.
add_test(NAME installed_game_runs
  COMMAND sh ${CMAKE_SOURCE_DIR}/tests/install/check.sh ${CMAKE_BINARY_DIR} ${CMAKE_BINARY_DIR}/install-check)
set_tests_properties(installed_game_runs PROPERTIES TIMEOUT 300)

# The layer check itself, on small trees of its own: it must refuse an include up the order and
# keep the page's list of upward arrows true.
add_test(NAME layer_check_on_small_trees
  COMMAND sh ${CMAKE_SOURCE_DIR}/tests/layers/check.sh ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/layer-check-trees)

# ./play with npm unreachable: its profiles of scripts/deps never ask npm.
add_test(NAME deps_play_needs_no_npm
  COMMAND sh ${CMAKE_SOURCE_DIR}/tests/install/deps_check.sh ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/deps-check)

# Two real headless games on one data folder (tests/start/two_copies_test.cpp).
if(TARGET test_start)
  target_compile_definitions(test_start PRIVATE TAVULI_HEADLESS_EXE="$<TARGET_FILE:tavuli-headless>")
  add_dependencies(test_start tavuli-headless)
endif()
