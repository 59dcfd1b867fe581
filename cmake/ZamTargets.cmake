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
endfunction()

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
