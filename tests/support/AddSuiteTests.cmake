# Read by ctest before it runs the tests (TEST_INCLUDE_FILES), once for each folder's test program, with
#   VX_PROGRAM     the test program           VX_FOLDER    its folder, the first part of each test's name
#   VX_RUNNER      support/run-test-suite.sh  VX_ISOLATED  suites whose cases each need a process of their own
#   VX_LISTING     where the list of cases is kept until the program is built again
#   VX_PROPERTIES  the ctest properties of every test (labels, environment, timeout)
# Adds one ctest test per test suite, <Folder>.<Suite>, whose cases run in one process: starting a test program
# costs about half a second, far more than most cases. The cases of an isolated suite (ones that crash on purpose
# or change what the whole process shares) get one test and one process each, <Folder>.<Suite>.<case>.
include("${CMAKE_CURRENT_LIST_DIR}/ReadTestListing.cmake")
if(listing_failed)
  # A test that runs the listing again shows why it failed.
  add_test("${VX_FOLDER}.listing" "${VX_PROGRAM}" --gtest_list_tests)
  set_tests_properties("${VX_FOLDER}.listing" PROPERTIES ${VX_PROPERTIES})
  return()
endif()

# "Suite." (or "Prefix/Suite." for parameterised suites), then its cases indented ("  case  # GetParam() = ...").
set(suite "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #]+)\\.$")
    set(suite "${CMAKE_MATCH_1}")
    string(REGEX REPLACE "^.*/" "" bare "${suite}")
    list(FIND VX_ISOLATED "${bare}" found)
    if(NOT found EQUAL -1)
      set(isolated ON)
    else()
      set(isolated OFF)
      add_test("${VX_FOLDER}.${suite}" "${VX_RUNNER}" "${VX_PROGRAM}" "${suite}.*")
      set_tests_properties("${VX_FOLDER}.${suite}" PROPERTIES ${VX_PROPERTIES})
    endif()
  elseif(isolated AND line MATCHES "^  ([^ ]+)")
    add_test("${VX_FOLDER}.${suite}.${CMAKE_MATCH_1}" "${VX_PROGRAM}" "--gtest_filter=${suite}.${CMAKE_MATCH_1}")
    set_tests_properties("${VX_FOLDER}.${suite}.${CMAKE_MATCH_1}" PROPERTIES ${VX_PROPERTIES})
  endif()
endforeach()
