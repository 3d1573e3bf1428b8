# Registers a GoogleTest program with CTest as one test per test suite rather than one per test,
# for programs whose start costs more than most of their tests. The suites are listed after
# each build, as gtest_discover_tests lists the tests; a suite runs all its tests in one
# process and fails when one of them fails.
#   durovex_discover_test_suites(<target> TIMEOUT <seconds>)
# The program runs under the target's CROSSCOMPILING_EMULATOR when it has one.

if(CMAKE_SCRIPT_MODE_FILE)
  # Called after a build: list the suites and write the CTest script.
  execute_process(
    COMMAND ${TEST_EMULATOR} ${TEST_EXECUTABLE} --gtest_list_tests
    WORKING_DIRECTORY ${TEST_WORKING_DIRECTORY}
    OUTPUT_VARIABLE listing
    RESULT_VARIABLE result
    TIMEOUT 60)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Listing the tests of ${TEST_EXECUTABLE} failed (${result}):\n${listing}")
  endif()
  string(REPLACE "\n" ";" lines "${listing}")
  set(script "")
  foreach(line IN LISTS lines)
    # Suite lines start in the first column and end with a dot (and a type comment for typed
    # suites); the tests below them are indented.
    if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
      set(suite "${CMAKE_MATCH_1}")
      string(APPEND script
        "add_test([==[${suite}]==] ${TEST_EMULATOR} [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
        "set_tests_properties([==[${suite}]==] PROPERTIES WORKING_DIRECTORY [==[${TEST_WORKING_DIRECTORY}]==] TIMEOUT ${TEST_TIMEOUT})\n")
    endif()
  endforeach()
  file(WRITE "${CTEST_FILE}" "${script}")
  return()
endif()

set(DUROVEX_TEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

function(durovex_discover_test_suites target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "TIMEOUT" "")
  get_target_property(emulator ${target} CROSSCOMPILING_EMULATOR)
  if(NOT emulator)
    set(emulator "")
  endif()
  set(ctest_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND}
      -D TEST_EXECUTABLE=$<TARGET_FILE:${target}>
      -D TEST_EMULATOR=${emulator}
      -D TEST_WORKING_DIRECTORY=${CMAKE_CURRENT_BINARY_DIR}
      -D TEST_TIMEOUT=${arg_TIMEOUT}
      -D CTEST_FILE=${ctest_file}
      -P ${DUROVEX_TEST_SUITES_SCRIPT}
    BYPRODUCTS ${ctest_file}
    VERBATIM)
  # Before the first build there is nothing to list: a placeholder test says so.
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake)
  file(WRITE ${include_file}
    "if(EXISTS [==[${ctest_file}]==])\n"
    "  include([==[${ctest_file}]==])\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
