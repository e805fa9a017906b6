# Reads a Windows DLL with the MinGW objdump and fails unless:
#  - it is a PE image for MACHINE (i386 or x86-64);
#  - it exports exactly NewTable and yTable, by those plain names;
#  - it imports nothing but system DLLs (KERNEL32, msvcrt);
#  - it carries a version resource naming the product;
#  - with STDCALL, NewTable returns with "ret $0x14", yTable with "ret $0x8"
#    after loading its result onto the x87 stack with fld.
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
if(NOT exports STREQUAL "NewTable;yTable")
  fail("exports '${exports}', expected exactly NewTable and yTable")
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

function(disassemble index out)
  list(GET rvas ${index} entry)
  string(REGEX REPLACE ".* ([0-9a-fA-F]+) Export RVA" "\\1" rva "${entry}")
  math(EXPR start "${base} + 0x${rva}" OUTPUT_FORMAT HEXADECIMAL)
  math(EXPR stop "${start} + 0x400" OUTPUT_FORMAT HEXADECIMAL)
  execute_process(COMMAND ${OBJDUMP} -d --no-show-raw-insn --start-address=${start}
                          --stop-address=${stop} ${LIBRARY} OUTPUT_VARIABLE text)
  # Up to and including the first return.
  string(FIND "${text}" "\tret" at)
  if(at LESS 0)
    fail("no ret found in the export at ${start}")
  endif()
  string(SUBSTRING "${text}" ${at} -1 rest)
  string(FIND "${rest}" "\n" eol)
  math(EXPR end "${at} + ${eol}")
  string(SUBSTRING "${text}" 0 ${end} text)
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

disassemble(${newtable_index} newtable)
if(NOT newtable MATCHES "\tret +\\$0x14")
  fail("NewTable does not return with ret $0x14:\n${newtable}")
endif()
string(REGEX MATCH "[^\n]*\tret[^\n]*" line "${newtable}")
message(STATUS "NewTable: ${line}")

disassemble(${ytable_index} ytable)
if(NOT ytable MATCHES "\tret +\\$0x8")
  fail("yTable does not return with ret $0x8:\n${ytable}")
endif()
if(NOT ytable MATCHES "\tfldl? [^\n]*\n([^\n]*\n)?([^\n]*\n)?([^\n]*\n)?[^\n]*\tret")
  fail("yTable does not load its result with fld before returning:\n${ytable}")
endif()
string(REGEX MATCH "[^\n]*\tfldl?[^\n]*\n([^\n]*\n)?([^\n]*\n)?([^\n]*\n)?[^\n]*\tret[^\n]*" lines "${ytable}")
message(STATUS "yTable:\n${lines}")
