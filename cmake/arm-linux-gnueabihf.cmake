# 32-bit ARM Linux programs (ARMv7-A with VFP, hard-float: Debian's armhf, Raspberry Pi OS's
# 32-bit system), cross-built with Debian's g++-arm-linux-gnueabihf and run here under qemu-user
# (qemu-arm):
#   cmake -S . -B build-armhf -DCMAKE_TOOLCHAIN_FILE=cmake/arm-linux-gnueabihf.cmake
#   cmake --build build-armhf -j2
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(ZANTOR_CROSS_TARGET arm-linux-gnueabihf)
include(${CMAKE_CURRENT_LIST_DIR}/cross-target.cmake)

# Debian's armhf baseline: ARMv7-A with VFPv3-D16, which every Raspberry Pi from the Pi 2 on
# has. Static linking makes the programs run on any 32-bit ARM Linux of that kind (and lets
# qemu-arm start them without an ARM library tree).
set(CMAKE_CXX_FLAGS_INIT "-march=armv7-a -mfpu=vfpv3-d16 -mfloat-abi=hard")
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
