# Cross build for Debian's i386 (see common.cmake): cmake -DCMAKE_TOOLCHAIN_FILE=cmake/cross/i386.cmake
set(VARNHOLT_DEBIAN_ARCH i386)
set(VARNHOLT_CROSS_TRIPLET i686-linux-gnu)
set(VARNHOLT_MULTIARCH i386-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(VARNHOLT_QEMU qemu-i386-static)
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)
