# The tests of a Windows build, run under wine: every test that needs no POSIX system (the
# tables, the console routines on the in-memory device) and the Windows platform's own
# (console/windows/*_test.cpp). The others are not built for Windows: they drive the programs
# through a pseudo-terminal and libvterm, or the POSIX file layer through its system calls,
# and the Windows programs are driven that way by tests/windows_e2e_test.cpp of the Linux
# build instead.
if(NOT GTest_FOUND)
  message(STATUS "tests are off: not found: GoogleTest (Debian: googletest)")
  return()
endif()
message(STATUS "tests are on (Windows: those that need no POSIX system)")
include(GoogleTest)

add_library(test_support STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/support/memory_console.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/support/utf8_text.cpp)
target_include_directories(test_support PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/support)
target_link_libraries(test_support PUBLIC console GTest::gtest)

set(WINDOWS_TEST_SOURCES
  ${PROJECT_SOURCE_DIR}/console/routines/console_test.cpp
  ${PROJECT_SOURCE_DIR}/console/routines/field_editor_test.cpp
  ${PROJECT_SOURCE_DIR}/console/text/helpers_test.cpp
  ${PROJECT_SOURCE_DIR}/console/text/utf8_test.cpp
  ${PROJECT_SOURCE_DIR}/console/decoder/keys/key_decoder_test.cpp)
file(GLOB_RECURSE WINDOWS_PLATFORM_TESTS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/console/windows/*_test.cpp)
foreach(source ${WINDOWS_TEST_SOURCES} ${WINDOWS_PLATFORM_TESTS})
  get_filename_component(name ${source} NAME_WE)
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE test_support configure_lib upgrade_lib GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    CONFIGURE_BINARY="$<TARGET_FILE:configure>" UPGRADE_BINARY="$<TARGET_FILE:upgrade>")
  # Discovered when the tests run, not at build time: wine starts once per run then.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT 300)
endforeach()
