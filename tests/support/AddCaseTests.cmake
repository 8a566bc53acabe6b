# Read by ctest before it runs the tests (TEST_INCLUDE_FILES), for a long test program whose cases each run in a
# private session of their own, side by side, instead of all in one, with
#   VX_PROGRAM      the test program                      VX_NAME         its name, the first part of each test's
#   VX_SESSION      the command that starts the session   VX_LISTING      where the list of cases is kept until the
#   VX_LABELS       the tests' labels                                     program is built again
#   VX_ENVIRONMENT  their environment                     VX_TIMEOUT      each one's time limit
# Adds one ctest test per case: <Name>.<case>, or <Name>.<Suite>.<case> for a suite not named after the program.
include("${CMAKE_CURRENT_LIST_DIR}/ReadTestListing.cmake")
if(listing_failed)
  # A test that runs the listing again shows why it failed.
  add_test("${VX_NAME}.listing" "${VX_PROGRAM}" --gtest_list_tests)
  return()
endif()

# "Suite." (or "Prefix/Suite." for parameterised suites), then its cases indented ("  case  # GetParam() = ...").
set(suite "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #]+)\\.$")
    set(suite "${CMAKE_MATCH_1}")
    string(REGEX REPLACE "^.*/" "" bare "${suite}")
  elseif(suite AND line MATCHES "^  ([^ ]+)")
    if(bare STREQUAL VX_NAME)
      set(test "${VX_NAME}.${CMAKE_MATCH_1}")
    else()
      set(test "${VX_NAME}.${bare}.${CMAKE_MATCH_1}")
    endif()
    add_test("${test}" ${VX_SESSION} "${VX_PROGRAM}" "--gtest_filter=${suite}.${CMAKE_MATCH_1}")
    set_tests_properties("${test}" PROPERTIES LABELS "${VX_LABELS}" ENVIRONMENT "${VX_ENVIRONMENT}"
      TIMEOUT "${VX_TIMEOUT}")
  endif()
endforeach()
