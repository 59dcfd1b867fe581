# Run as `cmake -P` after a test program is linked: lists its tests once and writes one
# ctest entry per test suite, named <folder>.<Suite>, that runs the suite's tests in one
# process with --gtest_filter=<Suite>.*. A process per test would pay the program's
# start-up once for every test; a process per suite still lets ctest spread the suites
# over the cores, `ctest -R Suite` run one suite, and gtest's own output (shown for a
# failing entry) name the test that failed.
#
# Inputs (-D): PROGRAM, FOLDER, WORKING_DIR, CTEST_FILE.
foreach(input PROGRAM FOLDER WORKING_DIR CTEST_FILE)
  if(NOT DEFINED ${input})
    message(FATAL_ERROR "ZamTestSuites.cmake: ${input} is not set")
  endif()
endforeach()

execute_process(
  COMMAND "${PROGRAM}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKING_DIR}"
  TIMEOUT 120
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${result}):\n${listing}\n${errors}")
endif()

# A suite line is the suite's name and a dot, perhaps followed by "  # TypeParam = ...";
# each test below it is indented. Lines the program prints before the list are neither.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites)
set(suite "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([A-Za-z0-9_/]+)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set(count_${suite} 0)
  elseif(suite AND line MATCHES "^  [A-Za-z0-9_/]+")
    math(EXPR count_${suite} "${count_${suite}} + 1")
  endif()
endforeach()
if(NOT suites)
  message(FATAL_ERROR "${PROGRAM} listed no tests:\n${listing}")
endif()

set(content "# Written by ZamTestSuites.cmake from ${PROGRAM} --gtest_list_tests.\n")
foreach(suite IN LISTS suites)
  # The preset's two minutes for the suite's first test and half a minute for each
  # further one: a hang still ends the entry, a long suite on a loaded machine does not.
  math(EXPR timeout "120 + 30 * (${count_${suite}} - 1)")
  string(APPEND content
    "add_test([==[${FOLDER}.${suite}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
    "set_tests_properties([==[${FOLDER}.${suite}]==] PROPERTIES"
    " WORKING_DIRECTORY [==[${WORKING_DIR}]==] LABELS test_${FOLDER} TIMEOUT ${timeout})\n")
endforeach()
file(WRITE "${CTEST_FILE}" "${content}")
