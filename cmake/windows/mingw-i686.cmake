# 32-bit Windows, the program's home:
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/windows/mingw-i686.cmake -DQUILLON_WIN_DEPS=...
set(QUILLON_TRIPLE i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR x86)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
