# `cpack -G DEB` in the build folder makes a Debian package of the installed layout under /usr,
# with what Debian asks beside it in /usr/share/doc/varnholt-tools: the licence as a copyright
# file in the machine-readable form, the Debian changelog (packaging/changelog) and the README;
# and lintian's overrides. Those belong to the package alone: a plain `cmake --install` leaves
# them out.
set(VARNHOLT_PACKAGE varnholt-tools)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${VARNHOLT_PACKAGE})
set(CPACK_PACKAGE_VENDOR "Varnholt")
set(CPACK_PACKAGE_CONTACT "Varnholt sysop tools <sysop-tools@varnholt.invalid>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
# The Debian revision: the changelog's first entry names the same version, PROJECT_VERSION-1.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "sysop tools for the Varnholt baseball BBS door")
# Debian shows the description as it stands: every line under 80 columns.
set(CPACK_PACKAGE_DESCRIPTION "varnholt-configure keeps the game's configuration file tarnwick.cfg
in a full-screen form; varnholt-upgrade deletes the old game data file
baseball.dat when a new version of the game is installed. Both run in any
common terminal of 80x25 or more.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# A cross build packs for its target (the toolchain file names its Debian architecture), and
# dpkg-shlibdeps, run by CPack, reads that architecture's libraries (DEB_HOST_ARCH).
if(VARNHOLT_DEBIAN_ARCH)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${VARNHOLT_DEBIAN_ARCH})
  file(WRITE ${CMAKE_BINARY_DIR}/cpack_host_arch.cmake "set(ENV{DEB_HOST_ARCH} ${VARNHOLT_DEBIAN_ARCH})\n")
  set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/cpack_host_arch.cmake)
endif()
# Folder modes and stripping as Debian's tools leave them, whatever the umask of the packer.
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/package_staged_tree.cmake)
set(CPACK_VARNHOLT_STRIP ${CMAKE_STRIP})

# The programs need only the C library (and the C++ run-time's, where it is not linked in);
# dpkg-shlibdeps works out their versions where it is present, else the package names them
# without a version.
find_program(DPKG_SHLIBDEPS_PROGRAM dpkg-shlibdeps)
if(DPKG_SHLIBDEPS_PROGRAM)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
elseif(VARNHOLT_STATIC_RUNTIME AND NOT VARNHOLT_SANITIZE)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
endif()

set(package_doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/${VARNHOLT_PACKAGE})
set(package_dir ${CMAKE_BINARY_DIR}/package)

# The copyright file, made from LICENSE: its permission text is the licence paragraph, each
# line indented by one blank and an empty line written as " .".
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
if(NOT license MATCHES "\nCopyright \\(c\\) ([^\n]+)\n\n(.+)$")
  message(FATAL_ERROR "LICENSE has no line 'Copyright (c) ...' followed by the licence text")
endif()
set(license_holder ${CMAKE_MATCH_1})
string(STRIP "${CMAKE_MATCH_2}" license_text)
string(REPLACE "\n\n" "\n.\n" license_text "${license_text}")
string(REPLACE "\n" "\n " license_text " ${license_text}")
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in ${package_dir}/copyright @ONLY)

# The changelog's first entry must be this package's version.
set(package_version ${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog)
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^${VARNHOLT_PACKAGE} \\(${package_version}\\) ")
  message(FATAL_ERROR "packaging/changelog begins '${changelog_top}', not with version ${package_version}")
endif()

# Compressed as Debian policy asks of a changelog and of documents over 4 KiB.
varnholt_compressed(${PROJECT_SOURCE_DIR}/packaging/changelog ${package_dir} changelog.Debian changelog)
varnholt_compressed(${PROJECT_SOURCE_DIR}/README.md ${package_dir} README.md readme)
add_custom_target(package_documents ALL DEPENDS ${changelog} ${readme})
install(FILES ${package_dir}/copyright ${changelog} ${readme}
  DESTINATION ${package_doc_dir} COMPONENT debian EXCLUDE_FROM_ALL)
# What lintian is told to pass over, with the reason, where lintian looks for it.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME ${VARNHOLT_PACKAGE}
  COMPONENT debian EXCLUDE_FROM_ALL)

# The package is the whole install and the Debian documents beside it.
set(CPACK_INSTALL_CMAKE_PROJECTS
  "${CMAKE_BINARY_DIR};${PROJECT_NAME};ALL;/"
  "${CMAKE_BINARY_DIR};${PROJECT_NAME};debian;/")

include(CPack)
