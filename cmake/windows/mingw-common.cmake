# What the two mingw-w64 toolchain files share; they set QUILLON_TRIPLE and
# the processor first.
#
# The "-posix" compilers by name: the plain i686-w64-mingw32-g++ may be the
# win32-threads variant, which has no std::mutex or std::thread (GoogleTest
# needs them). Programs link fully static: quillon.exe needs no DLL beside it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${QUILLON_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUILLON_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${QUILLON_TRIPLE}-windres)
set(CMAKE_AR /usr/bin/${QUILLON_TRIPLE}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB /usr/bin/${QUILLON_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "")

# QUILLON_WIN_DEPS: the prefix that cmake/windows/deps.sh filled with the
# static qpdf, libjpeg and GoogleTest (-DQUILLON_WIN_DEPS=... or the
# environment).
if(NOT DEFINED QUILLON_WIN_DEPS)
  set(QUILLON_WIN_DEPS "$ENV{QUILLON_WIN_DEPS}")
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUILLON_WIN_DEPS)
set(CMAKE_FIND_ROOT_PATH /usr/${QUILLON_TRIPLE} ${QUILLON_WIN_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Test programs (and the fixture generator the build runs) start through
# wine, on code page 932.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-932)
