# 64-bit Windows (x86-64) with MinGW-w64, POSIX thread model; tests run
# under wine64 (tools/wine64-run).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ZANTRIX_TRIPLE x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
get_filename_component(ZANTRIX_WINE64_RUN ${CMAKE_CURRENT_LIST_DIR}/../tools/wine64-run ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${ZANTRIX_WINE64_RUN})
