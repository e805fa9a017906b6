# Reads a Windows DLL with the MinGW objdump and fails unless:
#  - it is a PE image for MACHINE (i386 or x86-64);
#  - it exports exactly NewTable, yTable, yTableArray, NewTableColumns and
#    yTableColumns, by those plain names;
#  - it imports nothing but system DLLs (KERNEL32, msvcrt);
#  - it carries a version resource naming the product;
#  - with STDCALL, NewTable returns with "ret $0x14", yTableArray with
#    "ret $0x10", NewTableColumns with "ret $0x18", yTableColumns with
#    "ret $0x14", yTable with "ret $0x8" after loading its result onto the
#    x87 stack with fld.
# cmake -DOBJDUMP=... -DLIBRARY=... -DMACHINE=i386 [-DSTDCALL=ON] -P pe_checks.cmake
function(fail what)
  message(FATAL_ERROR "${LIBRARY}: ${what}")
endfunction()

execute_process(COMMAND ${OBJDUMP} -p ${LIBRARY} OUTPUT_VARIABLE headers RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  fail("objdump -p failed")
endif()

if(NOT headers MATCHES "file format pei-${MACHINE}")
  fail("not a pei-${MACHINE} image")
endif()

# CMake lists cannot hold unbalanced square brackets: read a copy without.
string(REPLACE "[" "" flat "${headers}")
string(REPLACE "]" "" flat "${flat}")

# Export names: the lines "k Name" after the name pointer table heading.
string(REGEX MATCH "Ordinal/Name Pointer Table\n(([ \t]+[0-9]+ [^\n]+\n)+)" _ "${flat}")
string(REGEX MATCHALL "[0-9]+ [^\n]+" named "${CMAKE_MATCH_1}")
set(exports "")
foreach(entry IN LISTS named)
  string(REGEX REPLACE "^[0-9]+ " "" entry "${entry}")
  list(APPEND exports "${entry}")
endforeach()
list(SORT exports)
if(NOT exports STREQUAL "NewTable;NewTableColumns;yTable;yTableArray;yTableColumns")
  fail("exports '${exports}', expected exactly NewTable, NewTableColumns, yTable, yTableArray "
       "and yTableColumns")
endif()
message(STATUS "exports: ${exports}")

string(REGEX MATCHALL "DLL Name: [^\n]+" imported "${headers}")
foreach(entry IN LISTS imported)
  string(REGEX REPLACE "DLL Name: " "" dll "${entry}")
  string(TOLOWER "${dll}" lower)
  if(NOT lower MATCHES "^(kernel32|msvcrt)\\.dll$")
    fail("imports ${dll}: only system DLLs may be imported")
  endif()
  message(STATUS "imports: ${dll}")
endforeach()

file(STRINGS ${LIBRARY} product ENCODING UTF-16LE REGEX "^Zantrix$")
if(NOT product)
  fail("no version resource naming the product Zantrix")
endif()

if(NOT STDCALL)
  return()
endif()

# Locate each export by its address, not by symbol: a stripped DLL works too.
string(REGEX MATCH "ImageBase[ \t]+([0-9a-fA-F]+)" _ "${headers}")
set(base "0x${CMAKE_MATCH_1}")
string(REGEX MATCHALL "[0-9]+ \\+base +[0-9]+ +[0-9a-fA-F]+ Export RVA" rvas "${flat}")
string(REGEX MATCH "([0-9]+) NewTable\n" _ "${flat}")
set(newtable_index ${CMAKE_MATCH_1})
string(REGEX MATCH "([0-9]+) yTable\n" _ "${flat}")
set(ytable_index ${CMAKE_MATCH_1})
string(REGEX MATCH "([0-9]+) yTableArray\n" _ "${flat}")
set(ytablearray_index ${CMAKE_MATCH_1})
string(REGEX MATCH "([0-9]+) NewTableColumns\n" _ "${flat}")
set(newtablecolumns_index ${CMAKE_MATCH_1})
string(REGEX MATCH "([0-9]+) yTableColumns\n" _ "${flat}")
set(ytablecolumns_index ${CMAKE_MATCH_1})

function(disassemble index out)
  list(GET rvas ${index} entry)
  string(REGEX REPLACE ".* ([0-9a-fA-F]+) Export RVA" "\\1" rva "${entry}")
  math(EXPR start "${base} + 0x${rva}" OUTPUT_FORMAT HEXADECIMAL)
  math(EXPR stop "${start} + 0x400" OUTPUT_FORMAT HEXADECIMAL)
  execute_process(COMMAND ${OBJDUMP} -d --no-show-raw-insn --start-address=${start}
                          --stop-address=${stop} ${LIBRARY} OUTPUT_VARIABLE text)
  # The export's own code: from its label to the next one (or the end).
  string(FIND "${text}" ">:\n" at)
  if(at LESS 0)
    fail("no label found at the export at ${start}")
  endif()
  math(EXPR at "${at} + 3")
  string(SUBSTRING "${text}" ${at} -1 text)
  string(FIND "${text}" ">:\n" next)
  if(next GREATER 0)
    string(SUBSTRING "${text}" 0 ${next} text)
  endif()
  if(NOT text MATCHES "\tret")
    fail("no ret found in the export at ${start}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Every way out of an export pops its arguments (stdcall): no ret but
# `ret $<bytes>`.
function(check_returns name code bytes)
  string(REGEX MATCHALL "\tret[^\n]*" rets "${code}")
  foreach(ret IN LISTS rets)
    if(NOT ret MATCHES "^\tret +\\$${bytes}$")
      fail("${name} returns with '${ret}', not ret $${bytes}:\n${code}")
    endif()
  endforeach()
  list(LENGTH rets count)
  message(STATUS "${name}: ${count} returns, each ret $${bytes}")
endfunction()

disassemble(${newtable_index} newtable)
check_returns(NewTable "${newtable}" 0x14)

disassemble(${ytablearray_index} ytablearray)
check_returns(yTableArray "${ytablearray}" 0x10)

disassemble(${newtablecolumns_index} newtablecolumns)
check_returns(NewTableColumns "${newtablecolumns}" 0x18)

disassemble(${ytablecolumns_index} ytablecolumns)
check_returns(yTableColumns "${ytablecolumns}" 0x14)

disassemble(${ytable_index} ytable)
check_returns(yTable "${ytable}" 0x8)
# The result travels on the x87 stack: each way out of yTable either loads
# it with fld or comes straight from a call to the code that did.
string(REPLACE ";" "," ytable_lines "${ytable}")
string(REPLACE "\n" ";" ytable_lines "${ytable_lines}")
set(recent "")
foreach(line IN LISTS ytable_lines)
  if(line MATCHES "\tret")
    if(NOT recent MATCHES "\t(fldl?|call) ")
      fail("yTable returns without loading its result with fld:\n${ytable}")
    endif()
    string(REGEX MATCH "\t(fldl?|call)[^|]*" how "${recent}")
    message(STATUS "yTable returns after: ${how}")
  endif()
  list(APPEND recent "${line}")
  list(LENGTH recent count)
  if(count GREATER 5)
    list(REMOVE_AT recent 0)
  endif()
endforeach()
