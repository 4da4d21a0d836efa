# Run by CPack on the staged tree before it is packed (CPACK_PRE_BUILD_SCRIPTS), to finish it as
# Debian's own tools would:
# - CPack makes the folders above the installed files itself, under the packer's umask, so every
#   folder is given the mode Debian wants (0755);
# - the programs lose the compiler's notes (.comment, .note) as well as their symbols, as
#   dh_strip does.
file(GLOB_RECURSE entries LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
set(folders "${CPACK_TEMPORARY_DIRECTORY}")
set(programs)
foreach(entry ${entries})
  if(IS_SYMLINK ${entry})
    continue()
  elseif(IS_DIRECTORY ${entry})
    list(APPEND folders ${entry})
  else()
    file(READ ${entry} magic LIMIT 4 HEX)
    if(magic STREQUAL "7f454c46")
      list(APPEND programs ${entry})
    endif()
  endif()
endforeach()
file(CHMOD ${folders} DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
if(programs AND CPACK_VARNHOLT_STRIP)
  execute_process(
    COMMAND ${CPACK_VARNHOLT_STRIP} --remove-section=.comment --remove-section=.note ${programs}
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "strip failed on ${programs}")
  endif()
endif()
