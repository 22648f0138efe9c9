# 32-bit Windows programs, cross-built with MinGW-w64 (Debian: g++-mingw-w64-i686):
#   cmake -S . -B build-windows-i686 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake
#   cmake --build build-windows-i686 -j2
set(CMAKE_SYSTEM_PROCESSOR i686)
set(ZANTOR_CROSS_TARGET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
