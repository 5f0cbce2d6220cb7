# GoogleTest programs as ctest tests, one test per suite instead of one per
# test case. Under the sanitizers a test program's start and end (loading,
# relocation, the leak check, fontconfig) cost more than most of its cases,
# so a process per case spent most of the run starting processes.
#
#   folvane_discover_tests(target [SHARDS n [SHARD_SUITES suite...]]
#                          [DISCOVERY_TIMEOUT s] [PROPERTIES ...])
#
# Every suite becomes the test "<target>:<suite>"; with SHARDS, a suite of
# more cases is cut into up to n tests "<target>:<suite>#i" of every n-th
# case, for programs whose cases are long (each converts documents) and
# would otherwise run one after another (only the SHARD_SUITES, if given). PROPERTIES go to every test, as
# with gtest_discover_tests. The list of suites is read from the program
# after each link, like gtest_discover_tests does.
#
# The ThreadSanitizer tree runs a handful of single cases by name
# (scripts/test.sh), so there every case stays a test of its own.
set(FOLVANE_SUITE_LIST_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/SuiteTestsList.cmake)

function(folvane_discover_tests target)
  cmake_parse_arguments(arg "" "SHARDS;DISCOVERY_TIMEOUT" "PROPERTIES;SHARD_SUITES" ${ARGN})
  if(NOT arg_DISCOVERY_TIMEOUT)
    set(arg_DISCOVERY_TIMEOUT 60)
  endif()
  if(FOLVANE_TSAN)
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT ${arg_DISCOVERY_TIMEOUT} PROPERTIES ${arg_PROPERTIES})
    return()
  endif()
  if(NOT arg_SHARDS)
    set(arg_SHARDS 1)
  endif()
  set(base ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites)
  # The properties as bracket arguments, read back verbatim by the list step.
  set(rendered "")
  foreach(item IN LISTS arg_PROPERTIES)
    string(APPEND rendered " [==[${item}]==]")
  endforeach()
  file(WRITE ${base}_properties.txt "${rendered}")
  file(WRITE ${base}_include.cmake
    "if(EXISTS [==[${base}.cmake]==])\n"
    "  include([==[${base}.cmake]==])\n"
    "else()\n"
    "  add_test([==[${target}_NOT_BUILT]==] [==[${target}_NOT_BUILT]==])\n"
    "endif()\n")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND}
      -D program=$<TARGET_FILE:${target}>
      -D target=${target}
      -D shards=${arg_SHARDS}
      "-D shard_suites=${arg_SHARD_SUITES}"
      -D timeout=${arg_DISCOVERY_TIMEOUT}
      -D folder=${CMAKE_CURRENT_BINARY_DIR}
      -D properties=${base}_properties.txt
      -D out=${base}.cmake
      -P ${FOLVANE_SUITE_LIST_SCRIPT}
    BYPRODUCTS ${base}.cmake
    VERBATIM)
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${base}_include.cmake)
endfunction()
