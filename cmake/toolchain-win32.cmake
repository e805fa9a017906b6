# 32-bit Windows (i686) with MinGW-w64, POSIX thread model. Tests run in an
# emulated i386 PC under 32-bit Wine (tools/win32-guest), booted once per
# test run; -DZANTRIX_WIN32_GUEST=OFF leaves them to the checks that read
# the binaries.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(ZANTRIX_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
if(NOT DEFINED ZANTRIX_WIN32_GUEST OR ZANTRIX_WIN32_GUEST)
  get_filename_component(ZANTRIX_GUEST ${CMAKE_CURRENT_LIST_DIR}/../tools/win32-guest/win32-guest
                         ABSOLUTE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ZANTRIX_GUEST} run)
endif()
