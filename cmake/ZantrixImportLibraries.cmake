# The import libraries of zantrix.dll, made by the build beside the DLL:
#   zantrix.dll.a  for MinGW (GNU ld), the linker's own on 64-bit Windows;
#   zantrix.lib    for Visual Studio (link.exe) and lld-link, made by
#                  llvm-dlltool.
# On 32-bit Windows the exports are stdcall functions exported under their
# plain names, but a caller compiled with zantrix.h refers to them decorated
# with their argument bytes (_NewTable@20, __imp__NewTable@20), which an
# import library made from the plain names lacks. Both import libraries are
# therefore made from boundary/zantrix_x86.def with --kill-at: decorated
# symbols that import the plain names. The MinGW one replaces the linker's
# after every link.
find_program(ZANTRIX_LLVM_DLLTOOL NAMES llvm-dlltool llvm-dlltool-16 llvm-dlltool-15
                                        llvm-dlltool-14
             DOC "llvm-dlltool, for the Visual Studio import library zantrix.lib")

function(zantrix_import_libraries target)
  if(NOT WIN32)
    return()
  endif()
  set(msvc_lib ${PROJECT_BINARY_DIR}/zantrix.lib)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(def ${PROJECT_SOURCE_DIR}/boundary/zantrix_x86.def)
    set(machine i386)
    set(kill_at -k)
    if(NOT CMAKE_DLLTOOL)
      message(FATAL_ERROR "dlltool is needed for the import library of the 32-bit DLL")
    endif()
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_DLLTOOL} --input-def ${def} --output-lib $<TARGET_LINKER_FILE:${target}>
              --kill-at
      VERBATIM)
  else()
    set(def ${PROJECT_SOURCE_DIR}/boundary/zantrix.def)
    set(machine i386:x86-64)
    set(kill_at "")
  endif()
  if(NOT ZANTRIX_LLVM_DLLTOOL)
    message(WARNING "llvm-dlltool not found (Debian: llvm): no zantrix.lib for Visual Studio")
    return()
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${ZANTRIX_LLVM_DLLTOOL} -m ${machine} -d ${def} -l ${msvc_lib} ${kill_at}
    BYPRODUCTS ${msvc_lib}
    VERBATIM)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${def})
  set_property(TARGET ${target} PROPERTY ZANTRIX_MSVC_IMPORT_LIBRARY ${msvc_lib})
endfunction()
