# `cpack -G DEB` in the build folder makes a Debian package of the installed layout under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME varnholt-tools)
set(CPACK_PACKAGE_VENDOR "Varnholt")
set(CPACK_PACKAGE_CONTACT "Varnholt sysop tools <sysop-tools@varnholt.invalid>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "sysop tools for the Varnholt baseball BBS door")
set(CPACK_PACKAGE_DESCRIPTION
  "varnholt-configure keeps the game's configuration file tarnwick.cfg in a full-screen\n\
form; varnholt-upgrade deletes the old game data file baseball.dat when a new version\n\
of the game is installed. Both run in any common terminal of 80x25 or more.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_STRIP_FILES ON)

# The programs need only the C and C++ run-time libraries; dpkg-shlibdeps works out their
# versions where it is present, else the package names them without a version.
find_program(DPKG_SHLIBDEPS_PROGRAM dpkg-shlibdeps)
if(DPKG_SHLIBDEPS_PROGRAM)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
endif()

include(CPack)
