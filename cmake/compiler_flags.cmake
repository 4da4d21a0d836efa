# Warnings, sanitizers and hardening for every target of the tree.

# Warnings are shown in every build; they stop it only where asked (the test command asks),
# so that a compiler newer than ours, with warnings of its own, still builds a user's tree.
add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion)
if(VARNHOLT_WERROR)
  add_compile_options(-Werror)
endif()

# On a 32-bit machine (armhf, i386) files past 2 GiB need a 64-bit off_t, and times past 2038
# a 64-bit time_t; the C library gives both on request (it ignores _TIME_BITS where it has no
# 64-bit time yet). A 64-bit machine has both already.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  add_compile_definitions(_FILE_OFFSET_BITS=64 _TIME_BITS=64)
endif()

if(VARNHOLT_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Hardened as Debian builds its packages: position-independent executables, the strong stack
# protector, read-only relocations bound at start (full RELRO), and glibc's checked string and
# memory functions. Those checks need optimisation, and the sanitizers check the same calls
# themselves, so they are left out of a Debug or sanitizer build.
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
include(CheckPIESupported)
check_pie_supported()
add_compile_options(-fstack-protector-strong)
if(WIN32)
  # Windows programs carry everything of the compiler's inside them (the C++ run-time,
  # libgcc, winpthreads, the stack protector's library, which that flag brings): they need no DLL beyond Windows' own.
  add_link_options(-static -fstack-protector-strong)
else()
  add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
if(NOT VARNHOLT_SANITIZE)
  # -U first: some compilers define it themselves, at another level.
  add_compile_options("$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
endif()

# The two programs carry the C++ run-time library inside them: loading the shared libstdc++ and
# the libm it needs took longer at start and held more memory than all of the programs' own
# work. --as-needed leaves out any other library they do not call. A sanitizer build stays
# dynamic, as its run-time wants.
option(VARNHOLT_STATIC_RUNTIME "Link the C++ run-time library into the programs" ON)
function(varnholt_program target)
  if(VARNHOLT_STATIC_RUNTIME AND NOT VARNHOLT_SANITIZE)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc LINKER:--as-needed)
  endif()
endfunction()
