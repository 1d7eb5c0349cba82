# One CTest test per GoogleTest suite of an executable: `Suite` runs `exe --gtest_filter=Suite.*`.
#
# A process per test case costs its start-up and exit every time (the toolkit, and in the
# sanitizer build the leak check at exit), which was most of the suite's time; a process per suite
# keeps a failure local to its suite and lets CTest still spread the suites over the cores.
# tools/test_counts.py counts every case, as a test of its own, in the test command's totals, from
# the summary GoogleTest prints at the end of the suite's output. (A report file written at exit
# was tried: in the sanitizer build it made the leak checker crash at exit, reading the thread
# storage of a library loaded to write it.)
#
# The suites are listed when CTest starts (as gtest_discover_tests' PRE_TEST mode does), from the
# executable's --gtest_list_tests, again only after the executable (or this file) changed.
#
#   lvex_gtest_suites(target [TIMEOUT seconds] [ENVIRONMENT VAR=value...])

set(LVEX_GTEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

function(lvex_gtest_suites target)
  cmake_parse_arguments(arg "" "TIMEOUT" "ENVIRONMENT" ${ARGN})
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 600)
  endif()
  set(base "${CMAKE_CURRENT_BINARY_DIR}/${target}")
  # What CTest includes: lists the suites when the executable is newer than the list, then reads
  # the list. The environment is joined with a character that no value here holds.
  string(JOIN "|" environment ${arg_ENVIRONMENT})
  file(GENERATE OUTPUT "${base}_suites_include.cmake" CONTENT
"set(LVEX_SUITES_EXE [==[$<TARGET_FILE:${target}>]==])
set(LVEX_SUITES_LIST [==[${base}_suites.cmake]==])
if(NOT EXISTS \"\${LVEX_SUITES_LIST}\" OR \"\${LVEX_SUITES_EXE}\" IS_NEWER_THAN \"\${LVEX_SUITES_LIST}\"
   OR [==[${LVEX_GTEST_SUITES_SCRIPT}]==] IS_NEWER_THAN \"\${LVEX_SUITES_LIST}\")
  set(LVEX_SUITES_CMAKE [==[${CMAKE_COMMAND}]==])
  set(LVEX_SUITES_TARGET [==[${target}]==])
  set(LVEX_SUITES_TIMEOUT [==[${arg_TIMEOUT}]==])
  set(LVEX_SUITES_ENVIRONMENT [==[${environment}]==])
  include([==[${LVEX_GTEST_SUITES_SCRIPT}]==])
  lvex_write_gtest_suites()
endif()
include(\"\${LVEX_SUITES_LIST}\")
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_suites_include.cmake")
endfunction()

# Run by CTest: lists the executable's suites and writes one add_test for each.
function(lvex_write_gtest_suites)
  string(REPLACE "|" ";" environment "${LVEX_SUITES_ENVIRONMENT}")
  execute_process(COMMAND "${LVEX_SUITES_CMAKE}" -E env ${environment} "${LVEX_SUITES_EXE}" --gtest_list_tests
                  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE rc TIMEOUT 120)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${LVEX_SUITES_TARGET}: listing its tests failed (${rc}):\n${listing}${errors}")
  endif()
  # A suite line starts in the first column and ends with a dot, perhaps followed by a comment
  # ("Alpha/Composed.  # TypeParam = ..."); its cases are indented below it. The listing is
  # matched whole: a case's parameter comment may hold anything, list separators included.
  string(REGEX MATCHALL "\n[^ \n#][^ \n]*\\." suites "\n${listing}")
  set(content "")
  set(count 0)
  foreach(match IN LISTS suites)
    string(REGEX REPLACE "^\n(.*)\\.$" "\\1" suite "${match}")
    string(APPEND content
      "add_test([==[${suite}]==] [==[${LVEX_SUITES_EXE}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${suite}]==] PROPERTIES TIMEOUT ${LVEX_SUITES_TIMEOUT}"
      " ENVIRONMENT \"${environment}\" LABELS gtest)\n")
    math(EXPR count "${count} + 1")
  endforeach()
  if(count EQUAL 0)
    message(FATAL_ERROR "${LVEX_SUITES_TARGET}: no test suite in its listing:\n${listing}")
  endif()
  file(WRITE "${LVEX_SUITES_LIST}" "${content}")
endfunction()
