# Fails unless the shared library's dynamic symbol table defines exactly
# NewTable, yTable, yTableArray, NewTableColumns and yTableColumns.  cmake -DNM=... -DLIBRARY=... -P elf_exports.cmake
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY} OUTPUT_VARIABLE out
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${out}")
set(names "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^[0-9a-fA-F]* *[A-Za-z] " "" name "${line}")
  list(APPEND names "${name}")
endforeach()
list(SORT names)
if(NOT names STREQUAL "NewTable;NewTableColumns;yTable;yTableArray;yTableColumns")
  message(FATAL_ERROR "exported: ${names}; expected exactly NewTable, NewTableColumns, yTable, "
                      "yTableArray and yTableColumns")
endif()
message(STATUS "exports: ${names}")
