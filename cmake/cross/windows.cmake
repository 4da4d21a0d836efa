# A Windows build with Debian's mingw-w64 compilers, included by win64.cmake and win32.cmake
# after they have set VARNHOLT_MINGW_TRIPLET and CMAKE_SYSTEM_PROCESSOR. The posix flavour
# of the compilers is the one whose C++ run-time has std::thread; every program is linked
# statically (cmake/compiler_flags.cmake), so it needs no DLL beyond Windows' own. The
# programs and the tests run under wine through wine_run, with a wine prefix of the build
# folder's own (WINE_PREFIX_DIR), never the user's ~/.wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_CXX_COMPILER ${VARNHOLT_MINGW_TRIPLET}-g++-posix)
set(CMAKE_C_COMPILER ${VARNHOLT_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_RC_COMPILER ${VARNHOLT_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${VARNHOLT_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The prefix lives in the build folder (the folder CMake is run for; a try_compile's own
# folder would be a different one each time, so the top of the tree is asked for).
if(NOT VARNHOLT_WINE_PREFIX)
  set(VARNHOLT_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix CACHE PATH "wine's prefix for this build's runs")
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine_run;${VARNHOLT_WINE_PREFIX})

set(VARNHOLT_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources, built with the cross compiler")
