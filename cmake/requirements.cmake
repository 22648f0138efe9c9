# What an optional part of the build needs before it can be configured.

# Parts that build other programs and run them as tests (the 32-bit x86, Windows and WebAssembly
# builds) hang below a native build that has the tests: OPTION names the option that asked.
function(zantor_require_native_build option)
  if(CMAKE_CROSSCOMPILING OR NOT BUILD_TESTING)
    message(FATAL_ERROR "${option} belongs in a native build with the tests")
  endif()
endfunction()

# Finds each program of PROGRAMS (pairs: cache variable, program name) and stops the
# configuration at the first one missing, with MESSAGE (what to install; its strings are joined)
# and that variable's name. PATHS are folders outside PATH to look in too.
#   zantor_require_programs(MESSAGE text... PROGRAMS variable name... [PATHS folders...])
function(zantor_require_programs)
  cmake_parse_arguments(R "" "" "MESSAGE;PROGRAMS;PATHS" ${ARGN})
  string(CONCAT message ${R_MESSAGE})
  set(variables "")
  while(R_PROGRAMS)
    list(POP_FRONT R_PROGRAMS variable name)
    if(R_PATHS)
      find_program(${variable} NAMES ${name} PATHS ${R_PATHS})
    else()
      find_program(${variable} ${name})
    endif()
    list(APPEND variables ${variable})
  endwhile()
  foreach(variable IN LISTS variables)
    if(NOT ${variable})
      message(FATAL_ERROR "${message} Not found: ${variable}")
    endif()
  endforeach()
endfunction()
