# Shared part of the MinGW-w64 toolchain files: cross-builds the Windows programs on Linux.
# The including file sets ZANTOR_CROSS_TARGET (x86_64-w64-mingw32 or i686-w64-mingw32).
set(CMAKE_SYSTEM_NAME Windows)
include(${CMAKE_CURRENT_LIST_DIR}/cross-target.cmake)
set(CMAKE_RC_COMPILER ${ZANTOR_CROSS_TARGET}-windres)

# The C++ runtime, the compiler's helpers and the thread library are linked into every .exe, so
# that nothing but Windows' own DLLs is needed beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
