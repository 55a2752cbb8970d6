# The walkthrough through the real executable: tavuli-headless plays tests/walkthrough/full_game.txt
# from an empty data folder and must end with every mission done (rate 100, the closing line 69).
# The same script is played whole and interrupted, with the world checked after every command, by
# test_walkthrough (tests/walkthrough/).
set(TAVULI_WALKTHROUGH_SCRIPT ${CMAKE_SOURCE_DIR}/tests/walkthrough/full_game.txt)
foreach(seed 1 2 3)
  set(data ${CMAKE_BINARY_DIR}/walkthrough-data-${seed})
  add_test(NAME walkthrough_fresh_folder_${seed} COMMAND ${CMAKE_COMMAND} -E rm -rf ${data})
  set_tests_properties(walkthrough_fresh_folder_${seed} PROPERTIES FIXTURES_SETUP walkthrough_folder_${seed})
  add_test(NAME walkthrough_headless_seed_${seed}
           COMMAND tavuli-headless --data-dir ${data} --seed ${seed} --script ${TAVULI_WALKTHROUGH_SCRIPT} --state)
  # The last line is the JSON state; the exit status is checked too (a failed line exits 1 and
  # leaves the rate below 100). The run must be clean: a warning or error line fails it.
  set_tests_properties(walkthrough_headless_seed_${seed} PROPERTIES
    FIXTURES_REQUIRED walkthrough_folder_${seed}
    PASS_REGULAR_EXPRESSION "\"completion\":100,\"goal\":69,"
    FAIL_REGULAR_EXPRESSION "is not done|walk: |tavuli-headless: .*line [0-9]+|tavuli-headless: (warning|error): "
    TIMEOUT 900)
endforeach()
