# The Windows package: `cpack -G ZIP` in the build folder makes
# varnholt-tools-VERSION-win64.zip (or -win32) holding configure.exe and upgrade.exe, and the
# README and the licence as README.txt and LICENSE.txt with CR LF line ends, as Windows'
# editors want them.
set(VARNHOLT_PACKAGE varnholt-tools)
install(TARGETS configure upgrade RUNTIME DESTINATION .)
foreach(text README.md:README.txt LICENSE:LICENSE.txt)
  string(REPLACE ":" ";" pair ${text})
  list(GET pair 0 from)
  list(GET pair 1 to)
  file(READ ${PROJECT_SOURCE_DIR}/${from} content)
  string(REPLACE "\r\n" "\n" content "${content}")
  string(REPLACE "\n" "\r\n" content "${content}")
  file(WRITE ${CMAKE_BINARY_DIR}/package/${to} "${content}")
  install(FILES ${CMAKE_BINARY_DIR}/package/${to} DESTINATION .)
endforeach()
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME ${VARNHOLT_PACKAGE})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME ${VARNHOLT_PACKAGE}-${PROJECT_VERSION}-${VARNHOLT_WINDOWS_ARCH})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_STRIP_FILES ON)
include(CPack)
