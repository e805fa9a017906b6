# The shipped binaries install stripped (cmake --install --strip, and cpack)
# while their debug information stays in a file of its own beside the
# build's binary: zantrix.dll.debug, libzantrix.so.1.0.0.debug. The binary
# names that file in its .gnu_debuglink section, which stripping keeps, so
# a debugger given the stripped binary and the file finds the symbols.
# `cmake --install --component debug` installs the file beside the binary.
function(zantrix_split_debug_info target destination)
  if(NOT CMAKE_OBJCOPY OR ZANTRIX_SANITIZE)
    return()
  endif()
  set(debug_file $<TARGET_FILE:${target}>.debug)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:${target}> ${debug_file}
    COMMAND ${CMAKE_OBJCOPY} --add-gnu-debuglink=${debug_file} $<TARGET_FILE:${target}>
    VERBATIM)
  install(FILES ${debug_file} DESTINATION ${destination} COMPONENT debug EXCLUDE_FROM_ALL)
endfunction()
