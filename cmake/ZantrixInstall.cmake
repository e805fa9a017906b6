# Installation and the ZIP package. `cmake --install` lays out
#   bin/       zantrix-eval, and zantrix.dll on Windows
#   lib/       libzantrix.so; on Windows the import library zantrix.dll.a
#              and zantrix.def; cmake/zantrix/ (find_package(zantrix),
#              target zantrix::zantrix) and pkgconfig/zantrix.pc
#   include/   zantrix.h
#   README.md and examples/ (the shipped tables and host snippets), at the
#              top on Windows, under share/ elsewhere
# and `cpack` zips the same tree.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# The import library on 32-bit Windows. The exports are stdcall functions
# exported under their plain names, but a caller compiled with zantrix.h
# refers to them decorated with their argument bytes (__imp__NewTable@20),
# which the linker's import library, made from the plain names, lacks.
# dlltool --kill-at makes one whose decorated symbols import the plain
# names; it replaces the linker's after every link.
if(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 4)
  if(NOT CMAKE_DLLTOOL)
    message(FATAL_ERROR "dlltool is needed for the import library of the 32-bit DLL")
  endif()
  set(zantrix_stdcall_def ${PROJECT_BINARY_DIR}/zantrix-stdcall.def)
  file(WRITE ${zantrix_stdcall_def} "LIBRARY zantrix.dll\nEXPORTS\n    NewTable@20\n    yTable@8\n")
  add_custom_command(TARGET zantrix POST_BUILD
    COMMAND ${CMAKE_DLLTOOL} --input-def ${zantrix_stdcall_def}
            --output-lib $<TARGET_LINKER_FILE:zantrix> --kill-at
    VERBATIM)
endif()

set(ZANTRIX_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/zantrix)
if(WIN32)
  set(ZANTRIX_INSTALL_DOCDIR .)
  set(ZANTRIX_INSTALL_EXAMPLESDIR examples)
else()
  set(ZANTRIX_INSTALL_DOCDIR ${CMAKE_INSTALL_DOCDIR})
  set(ZANTRIX_INSTALL_EXAMPLESDIR ${CMAKE_INSTALL_DATADIR}/zantrix/examples)
endif()

install(TARGETS zantrix EXPORT zantrixTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${PROJECT_SOURCE_DIR}/include/zantrix.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
if(WIN32)
  # For toolchains that make their own import library from it.
  install(FILES ${PROJECT_SOURCE_DIR}/boundary/zantrix.def DESTINATION ${CMAKE_INSTALL_LIBDIR})
endif()
install(TARGETS zantrix-eval RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${ZANTRIX_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${ZANTRIX_INSTALL_EXAMPLESDIR})

# The CMake package.
install(EXPORT zantrixTargets NAMESPACE zantrix:: DESTINATION ${ZANTRIX_INSTALL_CMAKEDIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/zantrixConfig.cmake.in
  ${PROJECT_BINARY_DIR}/zantrixConfig.cmake INSTALL_DESTINATION ${ZANTRIX_INSTALL_CMAKEDIR})
# The version file also refuses a package built for another pointer size.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/zantrixConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/zantrixConfig.cmake ${PROJECT_BINARY_DIR}/zantrixConfigVersion.cmake
  DESTINATION ${ZANTRIX_INSTALL_CMAKEDIR})

# The pkg-config file finds the prefix from its own place, so the installed
# tree can be moved (or installed with --prefix) and still be found.
file(RELATIVE_PATH ZANTRIX_PC_TO_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig
     ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" ZANTRIX_PC_TO_PREFIX "${ZANTRIX_PC_TO_PREFIX}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/zantrix.pc.in ${PROJECT_BINARY_DIR}/zantrix.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/zantrix.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# cpack: a ZIP named after the platform, e.g. zantrix-1.0.0-win32.zip.
if(WIN32)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(ZANTRIX_PACKAGE_PLATFORM win32)
  else()
    set(ZANTRIX_PACKAGE_PLATFORM win64)
  endif()
else()
  string(TOLOWER ${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR} ZANTRIX_PACKAGE_PLATFORM)
endif()
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME zantrix)
set(CPACK_PACKAGE_VENDOR Zantrix)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${PROJECT_DESCRIPTION})
set(CPACK_PACKAGE_FILE_NAME zantrix-${PROJECT_VERSION}-${ZANTRIX_PACKAGE_PLATFORM})
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_STRIP_FILES ON)
include(CPack)
