# Included by the ctest scripts that add a test program's cases: lists the cases of VX_PROGRAM (kept in VX_LISTING
# until the program is built again) into `lines`, one line of `--gtest_list_tests` each, and sets
# `listing_failed` when the program could not list them.
set(listing_failed OFF)
if(NOT EXISTS "${VX_LISTING}" OR "${VX_PROGRAM}" IS_NEWER_THAN "${VX_LISTING}")
  set(ENV{QT_QPA_PLATFORM} offscreen)
  execute_process(COMMAND "${VX_PROGRAM}" --gtest_list_tests
    OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    set(listing_failed ON)
    return()
  endif()
  file(WRITE "${VX_LISTING}" "${listing}")
endif()
file(STRINGS "${VX_LISTING}" lines)
