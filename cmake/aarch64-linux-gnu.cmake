# 64-bit ARM Linux programs (ARMv8-A), cross-built with Debian's g++-aarch64-linux-gnu and run
# here under qemu-user (qemu-aarch64):
#   cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
#   cmake --build build-arm64 -j2
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(ZANTOR_CROSS_TARGET aarch64-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/cross-target.cmake)

# The plain ARMv8-A instruction set runs on every 64-bit ARM processor (Raspberry Pi 3 onwards,
# ARM servers, phones). Static linking makes the programs run on any 64-bit ARM Linux (and lets
# qemu-aarch64 start them without an ARM library tree).
set(CMAKE_CXX_FLAGS_INIT -march=armv8-a)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
