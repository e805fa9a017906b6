# Fails unless a program linked against zantrix.lib imports exactly the
# plain names NewTable, yTable, yTableArray, NewTableColumns and
# yTableColumns from zantrix.dll: the import library binds the names an
# MSVC caller uses (on 32-bit x86 __imp__NewTable@20, __imp__yTable@8,
# __imp__yTableArray@16, __imp__NewTableColumns@24 and
# __imp__yTableColumns@20) to the DLL's real exports. Where the program cannot run
# here, this is what shows that it would find them.
#   cmake -DOBJDUMP=... -DPROGRAM=... -P msvc_imports.cmake
execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE headers RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "objdump -p failed on ${PROGRAM}")
endif()
string(REGEX MATCH "DLL Name: zantrix\\.dll\n[^\n]*\n(([ \t]+[0-9a-f]+[ \t]+[0-9]+[ \t]+[^\n]+\n)+)" _
       "${headers}")
string(REGEX MATCHALL "[^ \t\n]+\n" names "${CMAKE_MATCH_1}")
string(STRIP "${names}" names)
string(REPLACE "\n" "" names "${names}")
list(SORT names)
if(NOT names STREQUAL "NewTable;NewTableColumns;yTable;yTableArray;yTableColumns")
  message(FATAL_ERROR "${PROGRAM} imports '${names}' from zantrix.dll, expected NewTable, "
                      "NewTableColumns, yTable, yTableArray and yTableColumns")
endif()
message(STATUS "imports from zantrix.dll: ${names}")
