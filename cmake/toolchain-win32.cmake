# 32-bit Windows (i686) with MinGW-w64, POSIX thread model. This machine
# cannot run the result: the binaries are checked by reading them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(ZANTRIX_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
