# Runs the command given after this script's name and compares its standard
# output, line endings aside, with the file EXPECTED:
#   cmake -DEXPECTED=FILE -P compare_output.cmake PROGRAM ARGS...
# With -DMISSING=TEXT it fails at once with that text instead.
cmake_minimum_required(VERSION 3.25)
if(DEFINED MISSING)
  message(FATAL_ERROR "${MISSING}")
endif()

# The command: every argument after the script's name.
set(command)
set(first -1)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(k RANGE 0 ${last})
  if(first EQUAL -1 AND "${CMAKE_ARGV${k}}" STREQUAL "-P")
    math(EXPR first "${k} + 2")
  elseif(NOT first EQUAL -1 AND k GREATER_EQUAL first)
    list(APPEND command "${CMAKE_ARGV${k}}")
  endif()
endforeach()

execute_process(COMMAND ${command} RESULT_VARIABLE status OUTPUT_VARIABLE actual
                ERROR_VARIABLE errors)
file(READ "${EXPECTED}" expected)
string(REPLACE "\r\n" "\n" actual "${actual}")
string(REPLACE "\r\n" "\n" expected "${expected}")
if(NOT status EQUAL 0 OR NOT actual STREQUAL expected)
  # Indented lines are shown as they are, not reflowed.
  foreach(text actual expected errors)
    string(REPLACE "\n" "\n    " ${text} "    ${${text}}")
  endforeach()
  message(FATAL_ERROR "${command}\n  exit status: ${status}\n  expected:\n${expected}\n"
                      "  actual:\n${actual}\n  standard error:\n${errors}")
endif()
