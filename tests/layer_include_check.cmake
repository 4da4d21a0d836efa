# Run by ctest: compiles a file of one include with the include roots a layer's library is
# built with, and checks that the header is found (a header of the layer or one below) or
# is not found (a header of a layer beside or above: the build refuses that include).
#   cmake -DCOMPILER=... -DROOTS=a|b|... -DHEADER=name.h -DFOUND=ON|OFF -DWORK=folder -P ...
string(REPLACE "|" ";" roots "${ROOTS}")
set(flags -std=c++20 -fsyntax-only)
foreach(root IN LISTS roots)
  list(APPEND flags -I${root})
endforeach()
string(MAKE_C_IDENTIFIER "${HEADER}" name)
file(MAKE_DIRECTORY ${WORK})
set(probe ${WORK}/${name}.cpp)
file(WRITE ${probe} "#include \"${HEADER}\"\n")
execute_process(COMMAND ${COMPILER} ${flags} ${probe} RESULT_VARIABLE status ERROR_VARIABLE errors)
if(FOUND AND NOT status EQUAL 0)
  message(FATAL_ERROR "${HEADER} should be found from this layer, but:\n${errors}")
endif()
if(NOT FOUND)
  if(status EQUAL 0)
    message(FATAL_ERROR "${HEADER} is found from this layer: the build would take an include the wrong way")
  endif()
  # Any other failure is no proof of the layers.
  string(REPLACE "." "\\." pattern "${HEADER}")
  if(NOT errors MATCHES "${pattern}: No such file or directory|'${pattern}' file not found")
    message(FATAL_ERROR "${HEADER} failed to compile for another reason:\n${errors}")
  endif()
endif()
