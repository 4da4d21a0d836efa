# Cross build for Debian's armhf (see common.cmake): cmake -DCMAKE_TOOLCHAIN_FILE=cmake/cross/armhf.cmake
set(VARNHOLT_DEBIAN_ARCH armhf)
set(VARNHOLT_CROSS_TRIPLET arm-linux-gnueabihf)
set(VARNHOLT_MULTIARCH arm-linux-gnueabihf)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(VARNHOLT_QEMU qemu-arm-static)
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)
