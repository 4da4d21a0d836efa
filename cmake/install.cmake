# Installed layout: the programs keep their short names in a folder of their own, where they
# collide with nothing, and the commands on PATH carry the varnholt- prefix:
#   lib/varnholt/configure, lib/varnholt/upgrade       the programs
#   bin/varnholt-configure, bin/varnholt-upgrade       relative symbolic links to them
#   share/man/man1/varnholt-configure.1(.gz), ...      their manual pages
#   share/bash-completion/completions/varnholt-configure, ...   completion of their options
# A program knows the name it was run as from argv[0], so a link is all a command needs;
# relative links keep a moved or staged (DESTDIR, package) tree working.
include(GNUInstallDirs)

# Installing and packaging take what is built and build nothing themselves: a package made while
# tests run beside it must not rebuild the tree under them. Build first, then install or pack.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

# Folders made by an install are open to all to read, whatever the umask of the one installing.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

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

# varnholt_compressed(SOURCE DIR NAME OUT): a rule that makes DIR/NAME.gz from SOURCE as Debian
# wants it (-9: the best compression; -n: no name or time stamp, so builds repeat exactly); OUT
# names the file to install: that one, or SOURCE itself on a machine without gzip.
find_program(GZIP_PROGRAM gzip)
function(varnholt_compressed source dir name out)
  if(NOT GZIP_PROGRAM)
    set(${out} ${source} PARENT_SCOPE)
    return()
  endif()
  add_custom_command(
    OUTPUT ${dir}/${name}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${dir}/${name}
    COMMAND ${GZIP_PROGRAM} -9nf ${dir}/${name}
    DEPENDS ${source}
    COMMENT "Compressing ${name}"
    VERBATIM)
  set(${out} ${dir}/${name}.gz PARENT_SCOPE)
endfunction()

# Manual pages, compressed.
set(manual_files)
foreach(page varnholt-configure.1 varnholt-upgrade.1)
  varnholt_compressed(${PROJECT_SOURCE_DIR}/man/${page} ${CMAKE_BINARY_DIR}/man ${page} compressed)
  list(APPEND manual_files ${compressed})
endforeach()
add_custom_target(manual_pages ALL DEPENDS ${manual_files})
install(FILES ${manual_files} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# Completion of the options, where bash-completion looks for a command's own file when the
# command is first completed: one file for both commands, installed under each name.
foreach(program configure upgrade)
  install(FILES ${PROJECT_SOURCE_DIR}/completion/varnholt.bash
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME varnholt-${program})
endforeach()
