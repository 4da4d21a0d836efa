# Windows x86-64 (see windows.cmake): cmake -DCMAKE_TOOLCHAIN_FILE=cmake/cross/win64.cmake
set(VARNHOLT_MINGW_TRIPLET x86_64-w64-mingw32)
set(VARNHOLT_WINDOWS_ARCH win64)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/windows.cmake)
