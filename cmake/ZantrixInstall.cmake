# Installation and the ZIP package. `cmake --install` lays out
#   bin/       zantrix-eval, and zantrix.dll on Windows
#   lib/       libzantrix.so.1.0.0 with its links libzantrix.so.1 and
#              libzantrix.so; on Windows the import libraries zantrix.dll.a
#              (MinGW) and zantrix.lib (Visual Studio) and zantrix.def;
#              cmake/zantrix/ (find_package(zantrix), target
#              zantrix::zantrix), pkgconfig/zantrix.pc, and elsewhere than
#              Windows python3/dist-packages/zantrix (the Python package)
#   include/   zantrix.h, and zantrix.F90 (the Fortran module zantrix: a
#              source, since a compiled .mod suits only its own compiler)
#   README.md with docs/ (the pages it links to), LICENSE, CHANGELOG.md and
#              examples/ (the shipped tables and host snippets), at the top
#              on Windows, under share/ elsewhere
# and `cpack` zips the same tree, stripped. `cmake --install --strip`
# strips too; `--component debug` adds the binaries' debug files.
include(CMakePackageConfigHelpers)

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
install(FILES ${PROJECT_SOURCE_DIR}/include/zantrix.h ${PROJECT_SOURCE_DIR}/include/zantrix.F90
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
if(WIN32)
  get_target_property(zantrix_msvc_lib zantrix ZANTRIX_MSVC_IMPORT_LIBRARY)
  if(zantrix_msvc_lib)
    install(FILES ${zantrix_msvc_lib} DESTINATION ${CMAKE_INSTALL_LIBDIR})
  endif()
  # For toolchains that make their own import library from it: on 32-bit
  # Windows the list of decorated stdcall names.
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    install(FILES ${PROJECT_SOURCE_DIR}/boundary/zantrix_x86.def DESTINATION ${CMAKE_INSTALL_LIBDIR}
            RENAME zantrix.def)
  else()
    install(FILES ${PROJECT_SOURCE_DIR}/boundary/zantrix.def DESTINATION ${CMAKE_INSTALL_LIBDIR})
  endif()
endif()
install(TARGETS zantrix-eval RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
              ${PROJECT_SOURCE_DIR}/CHANGELOG.md
        DESTINATION ${ZANTRIX_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs DESTINATION ${ZANTRIX_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${ZANTRIX_INSTALL_EXAMPLESDIR})

# The CMake package.
install(EXPORT zantrixTargets NAMESPACE zantrix:: DESTINATION ${ZANTRIX_INSTALL_CMAKEDIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/zantrixConfig.cmake.in
  ${PROJECT_BINARY_DIR}/zantrixConfig.cmake INSTALL_DESTINATION ${ZANTRIX_INSTALL_CMAKEDIR}
  PATH_VARS CMAKE_INSTALL_INCLUDEDIR)
# The version file also refuses a package built for another pointer size.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/zantrixConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/zantrixConfig.cmake ${PROJECT_BINARY_DIR}/zantrixConfigVersion.cmake
  DESTINATION ${ZANTRIX_INSTALL_CMAKEDIR})

# The pkg-config file finds the prefix from its own place, so the installed
# tree can be moved (or installed with --prefix) and still be found. Outside
# the system's library directories it also gives the program an rpath to
# the library, so that what it links runs without LD_LIBRARY_PATH.
file(RELATIVE_PATH ZANTRIX_PC_TO_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig
     ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" ZANTRIX_PC_TO_PREFIX "${ZANTRIX_PC_TO_PREFIX}")
set(ZANTRIX_PC_RPATH "")
if(NOT WIN32 AND NOT APPLE
   AND NOT CMAKE_INSTALL_FULL_LIBDIR IN_LIST CMAKE_PLATFORM_IMPLICIT_LINK_DIRECTORIES)
  set(ZANTRIX_PC_RPATH " -Wl,-rpath,\${libdir}")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/zantrix.pc.in ${PROJECT_BINARY_DIR}/zantrix.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/zantrix.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The Python package, where Debian's python3 looks under a prefix
# (/usr/local/lib/python3/dist-packages); elsewhere PYTHONPATH names the
# directory. It finds the library of this tree through _installed.py.
if(NOT WIN32)
  set(ZANTRIX_INSTALL_PYTHONDIR lib/python3/dist-packages CACHE STRING
      "Where cmake --install puts the Python package, relative to the prefix")
  file(RELATIVE_PATH zantrix_python_to_lib
       ${CMAKE_INSTALL_PREFIX}/${ZANTRIX_INSTALL_PYTHONDIR}/zantrix
       ${CMAKE_INSTALL_FULL_LIBDIR}/libzantrix.so.${PROJECT_VERSION_MAJOR})
  file(WRITE ${PROJECT_BINARY_DIR}/python/_installed.py
       "# Written by cmake --install: the library of the installed tree.\n"
       "LIBRARY = \"${zantrix_python_to_lib}\"\n")
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/python/zantrix
          DESTINATION ${ZANTRIX_INSTALL_PYTHONDIR} PATTERN __pycache__ EXCLUDE)
  install(FILES ${PROJECT_BINARY_DIR}/python/_installed.py
          DESTINATION ${ZANTRIX_INSTALL_PYTHONDIR}/zantrix)
endif()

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
