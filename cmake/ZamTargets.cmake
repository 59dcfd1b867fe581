# Warnings are errors in our own code, never in the libraries we include.
function(zam_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror
    # GCC 12 at -O2 and above reports std::optional members as maybe-uninitialized and
    # "literal" + std::string as overlapping copies (-Wrestrict), where neither is so;
    # the debug build keeps both warnings.
    $<$<AND:$<CXX_COMPILER_ID:GNU>,$<NOT:$<CONFIG:Debug>>>:-Wno-maybe-uninitialized -Wno-restrict>)
endfunction()

# One library per folder: every .cpp below the folder (tests excluded) belongs to it.
# Sources are globbed so that a new capability file needs no edit elsewhere.
function(zam_folder_library target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    # A layer with no capability yet is still a library, so that the others can name it.
    set(sources ${CMAKE_CURRENT_BINARY_DIR}/${target}_empty.cpp)
    file(WRITE ${sources} "// No capability in this layer yet.\n")
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  target_compile_options(${target} PRIVATE -fvisibility=hidden)
  zam_warnings(${target})
  zam_precompiled_headers(${target})
endfunction()

# Precompiled for every file of a target in the quick test build: the standard headers
# the tree uses most, and (EXTRA) the widest outside headers the target's files include.
# Only headers from outside the tree, so that an edit of ours never rebuilds them.
function(zam_precompiled_headers target)
  cmake_parse_arguments(ARG "" "" "EXTRA" ${ARGN})
  if(ZAM_QUICK_TEST_BUILD)
    target_precompile_headers(${target} PRIVATE <algorithm> <array> <cstdint> <cstdio>
      <filesystem> <functional> <map> <memory> <optional> <set> <string> <string_view>
      <unordered_map> <vector> ${ARG_EXTRA})
  endif()
endfunction()

# OFF compiles the test programs' files one by one, as bench/compile_cost.py needs them to
# measure single files; ON (the default) batches them in the sanitizer build (below).
option(ZAM_TEST_UNITY_BUILD "Compile the test programs 16 files to a unit in the sanitizer build" ON)

# A test program per folder of tests/. ctest runs it one test suite per process
# (zam_test_suites below): one start-up per suite instead of one per test.
function(zam_test_program target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  string(REPLACE "test_" "" folder ${target})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} zam_test_support GTest::gmock GTest::gtest_main)
  zam_warnings(${target})
  zam_precompiled_headers(${target} EXTRA <gtest/gtest.h> <nlohmann/json.hpp>)
  if(ZAM_QUICK_TEST_BUILD)
    # Linked at a fixed address, a test program applies no relocations to its own data
    # at start-up: under the sanitizers that is megabytes, written page by page before
    # main in every process. Its objects stay position-independent.
    target_link_options(${target} PRIVATE -no-pie)
    # The test files of a program include the same wide headers (GoogleTest, json, the
    # session, the layer's own): compiled 16 files to a unit, those are parsed,
    # instantiated and instrumented once per unit instead of once per file. Any files of a
    # program may share a unit, since no two of them define the same name at namespace
    # scope, anonymous namespaces included: helpers several files need are in tests/support/.
    # A file that cannot share one is left out with SKIP_UNITY_BUILD_INCLUSION.
    if(ZAM_TEST_UNITY_BUILD)
      set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
    endif()
  endif()
  zam_test_suites(${target} ${folder})
endfunction()

# After each link, the program lists its tests once and ZamTestSuites.cmake writes a
# ctest entry per suite, <folder>.<Suite>, into the file this directory's tests include.
function(zam_test_suites target folder)
  set(ctest_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  add_custom_command(TARGET ${target} POST_BUILD
    BYPRODUCTS ${ctest_file}
    COMMAND ${CMAKE_COMMAND} -D PROGRAM=$<TARGET_FILE:${target}> -D FOLDER=${folder}
            -D WORKING_DIR=${CMAKE_CURRENT_BINARY_DIR} -D CTEST_FILE=${ctest_file}
            -P ${PROJECT_SOURCE_DIR}/cmake/ZamTestSuites.cmake
    VERBATIM)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
  file(WRITE ${include_file}
    "if(EXISTS \"${ctest_file}\")\n"
    "  include(\"${ctest_file}\")\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
