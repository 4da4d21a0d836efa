# A cross build for another Debian architecture, included by that architecture's toolchain
# file after it has set VARNHOLT_DEBIAN_ARCH, VARNHOLT_CROSS_TRIPLET (the compiler's prefix),
# VARNHOLT_MULTIARCH (Debian's folder name for the architecture's libraries, which for i386
# is not the compiler's prefix), CMAKE_SYSTEM_PROCESSOR and VARNHOLT_QEMU. The compiler is Debian's cross compiler (g++-<triplet>); libraries and
# headers come from Debian's multiarch packages of that architecture (libvterm-dev:<arch>),
# which the cross compiler finds under /usr/lib/<multiarch> and /usr/include/<multiarch>;
# GoogleTest is built from the sources that Debian's googletest package ships. The programs
# and the tests run through qemu's user-mode emulator, called by name: no binfmt handler of
# the machine is needed or touched.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_CXX_COMPILER ${VARNHOLT_CROSS_TRIPLET}-g++)
set(CMAKE_C_COMPILER ${VARNHOLT_CROSS_TRIPLET}-gcc)
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/${VARNHOLT_QEMU})
set(CMAKE_LIBRARY_ARCHITECTURE ${VARNHOLT_MULTIARCH})

# Only the target's own libraries and headers; the build machine's programs (bash, cpack).
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_FIND_ROOT_PATH / /usr/${VARNHOLT_CROSS_TRIPLET})
# pkg-config reads the target's .pc files only.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${VARNHOLT_MULTIARCH}/pkgconfig:/usr/share/pkgconfig)

set(VARNHOLT_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources, built with the cross compiler")
