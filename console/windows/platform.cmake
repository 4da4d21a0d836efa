# The platform layer on Windows (console_platform from windows/): the Windows console and
# file system. The file layer's API headers and its test seam are the POSIX platform's own
# (posix/files/): the same routines, so its folder is an include root here too, after
# windows/ (whose process/ and terminal/ headers are the ones meant). compat/ is a library
# of its own under the characters' layer: the C library's locale calls that mingw-w64 lacks.
set(windows_root ${CMAKE_CURRENT_SOURCE_DIR}/windows)
get_target_property(platform_sources console_platform SOURCES)
list(FILTER platform_sources EXCLUDE REGEX "/windows/compat/")
set_property(TARGET console_platform PROPERTY SOURCES
  ${platform_sources} ${CMAKE_CURRENT_SOURCE_DIR}/posix/files/file_step_failures.cpp)
target_include_directories(console_platform PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/posix)

add_library(windows_compat STATIC ${windows_root}/compat/windows_codeset.cpp)
target_include_directories(windows_compat PUBLIC ${windows_root}/compat)
target_link_libraries(console_text PUBLIC windows_compat)

# Windows 7 and later; Unicode calls named explicitly (…W).
foreach(target windows_compat console_platform)
  target_compile_definitions(${target} PUBLIC _WIN32_WINNT=0x0601 WIN32_LEAN_AND_MEAN NOMINMAX)
endforeach()
target_link_libraries(console_platform PUBLIC advapi32)
