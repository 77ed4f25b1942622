# 64-bit Windows: the same sources, for machines whose kernel refuses
# 32-bit programs (wine64 then runs the tests).
set(QUILLON_TRIPLE x86_64-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
# wine64 itself: Debian's wine script would start the 32-bit loader
# whenever wine32 is installed.
set(CMAKE_CROSSCOMPILING_EMULATOR env WINELOADER=/usr/lib/wine/wine64
    WINESERVER=/usr/lib/wine/wineserver64 ${CMAKE_CURRENT_LIST_DIR}/wine-932)
