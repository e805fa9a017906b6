# Compiler and linker settings shared by every target of the project.

# Exact IEEE double arithmetic, one rounding per operation: no contraction
# into fused multiply-add, no fast-math, and on 32-bit x86 the SSE2 unit
# instead of the x87 stack, whose precision would follow the caller's
# control word.
set(ZANTRIX_FP_FLAGS -ffp-contract=off -fno-fast-math)
if(CMAKE_SIZEOF_VOID_P EQUAL 4 AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(i[3-6]86|x86)$")
  list(APPEND ZANTRIX_FP_FLAGS -msse2 -mfpmath=sse)
endif()

function(zantrix_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                           -Wno-sign-conversion)
  if(ZANTRIX_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Code that ends up inside the library: no exceptions or RTTI cross the C
# boundary, and nothing is visible unless exported on purpose.
function(zantrix_library_flags target)
  zantrix_warnings(${target})
  target_compile_options(${target} PRIVATE ${ZANTRIX_FP_FLAGS} -fno-exceptions -fno-rtti)
  set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET hidden
                                             VISIBILITY_INLINES_HIDDEN ON)
endfunction()

# Export exactly NewTable and yTable by their plain names.
function(zantrix_shared_library target)
  if(WIN32)
    configure_file(${PROJECT_SOURCE_DIR}/boundary/zantrix.rc.in ${PROJECT_BINARY_DIR}/zantrix.rc
                   @ONLY)
    # The .def names the exports; a copy sits beside the DLL for hosts.
    configure_file(${PROJECT_SOURCE_DIR}/boundary/zantrix.def ${PROJECT_BINARY_DIR}/zantrix.def
                   COPYONLY)
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/boundary/zantrix.def
                                     ${PROJECT_BINARY_DIR}/zantrix.rc)
    set_target_properties(${target} PROPERTIES PREFIX "" IMPORT_PREFIX "")
    # Self-contained: only system DLLs are imported.
    target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++
                                          -Wl,--enable-stdcall-fixup)
  else()
    target_link_options(${target} PRIVATE
      -Wl,--version-script=${PROJECT_SOURCE_DIR}/boundary/zantrix.map)
    # Self-contained: every symbol resolved at link time. Sanitized builds
    # leave the sanitizer runtime to the program that loads the library.
    if(NOT ZANTRIX_SANITIZE)
      target_link_options(${target} PRIVATE -Wl,--no-undefined)
    endif()
    set_target_properties(${target} PROPERTIES LINK_DEPENDS
                                               ${PROJECT_SOURCE_DIR}/boundary/zantrix.map)
  endif()
endfunction()

# Test and host programs: same arithmetic flags, so reference results match.
function(zantrix_program_flags target)
  zantrix_warnings(${target})
  target_compile_options(${target} PRIVATE ${ZANTRIX_FP_FLAGS})
endfunction()

# The sources of the given targets as absolute paths, for test-only copies
# of the library built from the same files with other settings.
function(zantrix_sources_of out)
  set(all "")
  foreach(target IN LISTS ARGN)
    get_target_property(sources ${target} SOURCES)
    foreach(source IN LISTS sources)
      if(NOT IS_ABSOLUTE "${source}")
        set(source ${PROJECT_SOURCE_DIR}/${source})
      endif()
      list(APPEND all ${source})
    endforeach()
  endforeach()
  set(${out} ${all} PARENT_SCOPE)
endfunction()
