# The console library on Windows: the Windows console and file system in windows/ take the
# place of the POSIX platform (files/, process/, terminal/); the file layer's test seam
# (files/file_step_failures.cpp) is the same on both.
list(FILTER CONSOLE_SOURCES EXCLUDE REGEX "/console/(files|process|terminal)/")
list(APPEND CONSOLE_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/files/file_step_failures.cpp)

function(varnholt_windows_platform target)
  # windows/ first: its process/ and terminal/ headers are the ones the programs include;
  # compat/ gives the C library's few POSIX headers that mingw-w64 lacks.
  target_include_directories(${target} BEFORE PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/windows
                                                     ${CMAKE_CURRENT_SOURCE_DIR}/windows/compat)
  # Windows 7 and later; Unicode calls named explicitly (…W).
  target_compile_definitions(${target} PUBLIC _WIN32_WINNT=0x0601 WIN32_LEAN_AND_MEAN NOMINMAX)
  target_link_libraries(${target} PUBLIC advapi32)
endfunction()
