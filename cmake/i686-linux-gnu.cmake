# 32-bit x86 Linux programs, cross-built with Debian's g++-i686-linux-gnu. They run the same C++
# as the 32-bit Windows build (square sets in register pairs, a 32-bit size_t), and qemu-i386
# runs them on any machine, also where the kernel runs no 32-bit code:
#   cmake -S . -B build-i686 -DCMAKE_TOOLCHAIN_FILE=cmake/i686-linux-gnu.cmake
#   cmake --build build-i686 -j2
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(ZANTOR_CROSS_TARGET i686-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/cross-target.cmake)

# Static, so that qemu-i386 starts them without a 32-bit library tree.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
