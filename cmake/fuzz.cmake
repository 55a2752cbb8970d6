# The fuzz harnesses of tests/fuzz: one file a harness, NAME.cpp, each defining
# LLVMFuzzerTestOneInput, with its corpus in tests/fuzz/corpus/NAME.
#  - The test build links each with a small replay main and runs its whole corpus as a test
#    (replay_NAME), under the same sanitizers, so an input that once failed keeps being tried.
#  - A fuzz build (-DTAVULI_FUZZ=ON with clang; scripts/fuzz makes one) links each with
#    libFuzzer as fuzz_NAME.
file(GLOB TAVULI_FUZZ_HARNESSES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/fuzz/*.cpp)
list(FILTER TAVULI_FUZZ_HARNESSES EXCLUDE REGEX "/replay_main\\.cpp$")

foreach(src ${TAVULI_FUZZ_HARNESSES})
  get_filename_component(name ${src} NAME_WE)
  set(needs tavuli_core)
  # The font and text-layout harnesses reach the presentation path (stb_truetype).
  if(name STREQUAL "font" OR name STREQUAL "text_layout")
    if(NOT TARGET tavuli_draw)
      continue()
    endif()
    list(APPEND needs tavuli_draw)
  endif()
  if(TAVULI_FUZZ)
    add_executable(fuzz_${name} ${src})
    target_link_libraries(fuzz_${name} PRIVATE ${needs})
    target_include_directories(fuzz_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  elseif(TAVULI_TESTS)
    add_executable(replay_${name} ${src} ${CMAKE_SOURCE_DIR}/tests/fuzz/replay_main.cpp)
    target_link_libraries(replay_${name} PRIVATE ${needs})
    target_include_directories(replay_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    add_test(NAME replay_${name}
             COMMAND replay_${name} ${CMAKE_SOURCE_DIR}/tests/fuzz/corpus/${name}
             WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  endif()
endforeach()
