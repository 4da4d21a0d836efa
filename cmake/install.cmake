# Installed layout: the programs keep their short names in a folder of their own, where they
# collide with nothing, and the commands on PATH carry the varnholt- prefix:
#   lib/varnholt/configure, lib/varnholt/upgrade       the programs
#   bin/varnholt-configure, bin/varnholt-upgrade       relative symbolic links to them
#   share/man/man1/varnholt-configure.1(.gz), ...      their manual pages
# The programs take no arguments and read no environment, so a link is all a command needs;
# relative links keep a moved or staged (DESTDIR, package) tree working.
include(GNUInstallDirs)

# Installing and packaging take what is built and build nothing themselves: a package made while
# tests run beside it must not rebuild the tree under them. Build first, then install or pack.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(VARNHOLT_PROGRAM_DIR lib/varnholt)
install(TARGETS configure upgrade RUNTIME DESTINATION ${VARNHOLT_PROGRAM_DIR})

set(command_dir ${CMAKE_BINARY_DIR}/commands)
file(MAKE_DIRECTORY ${command_dir})
# Both folders are taken under the prefix, so the link from one to the other does not depend on it.
file(RELATIVE_PATH bin_to_programs /${CMAKE_INSTALL_BINDIR} /${VARNHOLT_PROGRAM_DIR})
foreach(program configure upgrade)
  # Made here, in the build tree, and installed as links (file(INSTALL) copies a link as a link).
  file(CREATE_LINK ${bin_to_programs}/${program} ${command_dir}/varnholt-${program} SYMBOLIC)
  install(FILES ${command_dir}/varnholt-${program} DESTINATION ${CMAKE_INSTALL_BINDIR})
endforeach()

# Manual pages, compressed as Debian wants them (-n: no name or time stamp, so builds repeat exactly).
set(manual_pages varnholt-configure.1 varnholt-upgrade.1)
find_program(GZIP_PROGRAM gzip)
set(manual_dir ${CMAKE_BINARY_DIR}/man)
set(manual_files)
foreach(page ${manual_pages})
  set(source ${PROJECT_SOURCE_DIR}/man/${page})
  if(GZIP_PROGRAM)
    add_custom_command(
      OUTPUT ${manual_dir}/${page}.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${manual_dir}
      COMMAND ${CMAKE_COMMAND} -E copy ${source} ${manual_dir}/${page}
      COMMAND ${GZIP_PROGRAM} -9nf ${manual_dir}/${page}
      DEPENDS ${source}
      COMMENT "Compressing manual page ${page}"
      VERBATIM)
    list(APPEND manual_files ${manual_dir}/${page}.gz)
  else()
    list(APPEND manual_files ${source})
  endif()
endforeach()
add_custom_target(manual_pages ALL DEPENDS ${manual_files})
install(FILES ${manual_files} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
