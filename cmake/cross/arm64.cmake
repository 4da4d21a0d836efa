# Cross build for Debian's arm64 (see common.cmake): cmake -DCMAKE_TOOLCHAIN_FILE=cmake/cross/arm64.cmake
set(VARNHOLT_DEBIAN_ARCH arm64)
set(VARNHOLT_CROSS_TRIPLET aarch64-linux-gnu)
set(VARNHOLT_MULTIARCH aarch64-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(VARNHOLT_QEMU qemu-aarch64-static)
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)
