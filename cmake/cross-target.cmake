# Shared part of the cross toolchain files, for Debian's GNU cross compilers: the including file
# sets ZANTOR_CROSS_TARGET (aarch64-linux-gnu, x86_64-w64-mingw32, ...), whose compiler is
# <target>-g++ and whose libraries and headers sit in /usr/<target>.
set(CMAKE_CXX_COMPILER ${ZANTOR_CROSS_TARGET}-g++)

# Libraries and headers come from the cross tree only; programs from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${ZANTOR_CROSS_TARGET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
