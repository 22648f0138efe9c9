# Shared part of the MinGW-w64 toolchain files: cross-builds the Windows programs on Linux.
# The including file sets ZANTOR_MINGW_TARGET (x86_64-w64-mingw32 or i686-w64-mingw32).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_CXX_COMPILER ${ZANTOR_MINGW_TARGET}-g++)
set(CMAKE_RC_COMPILER ${ZANTOR_MINGW_TARGET}-windres)

# Libraries and headers come from the MinGW-w64 tree only; programs from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${ZANTOR_MINGW_TARGET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C++ runtime, the compiler's helpers and the thread library are linked into every .exe, so
# that nothing but Windows' own DLLs is needed beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
