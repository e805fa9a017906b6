# Fails unless the fault-injection hook is absent from the shipped library
# and present in the test library (so the search is known to see it).
#   cmake -DNM=... -DSHIPPED=libzantrix.so -DFAULTY=libzantrix_faulty.so -P fault_hook.cmake
set(hook_symbols storage_fault_injected zantrix_storage_requests)

function(symbols_of library out)
  execute_process(COMMAND ${NM} -C ${library} OUTPUT_VARIABLE text RESULT_VARIABLE rc
                  ERROR_QUIET)
  execute_process(COMMAND ${NM} -C -D ${library} OUTPUT_VARIABLE dynamic RESULT_VARIABLE rc2)
  if(NOT rc2 EQUAL 0)
    message(FATAL_ERROR "${NM} failed on ${library}")
  endif()
  file(STRINGS ${library} literals REGEX "ZANTRIX_FAIL_AT")
  set(${out} "${text}\n${dynamic}\n${literals}" PARENT_SCOPE)
endfunction()

symbols_of(${SHIPPED} shipped)
symbols_of(${FAULTY} faulty)
foreach(what IN LISTS hook_symbols ITEMS ZANTRIX_FAIL_AT)
  string(FIND "${shipped}" "${what}" in_shipped)
  string(FIND "${faulty}" "${what}" in_faulty)
  if(NOT in_shipped EQUAL -1)
    message(FATAL_ERROR "${SHIPPED} contains the fault-injection hook: ${what}")
  endif()
  if(in_faulty EQUAL -1)
    message(FATAL_ERROR "${FAULTY} lacks ${what}: the check would see nothing")
  endif()
endforeach()
message(STATUS "no fault-injection hook in ${SHIPPED}")
