# Windows i686 (see windows.cmake): cmake -DCMAKE_TOOLCHAIN_FILE=cmake/cross/win32.cmake
set(VARNHOLT_MINGW_TRIPLET i686-w64-mingw32)
set(VARNHOLT_WINDOWS_ARCH win32)
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/windows.cmake)
