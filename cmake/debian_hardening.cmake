# Release builds take the flags Debian builds its packages with, where dpkg-buildflags is
# there: stack protector, fortified functions, read-only relocations bound at start-up.
# The build type keeps choosing optimisation and debug information, and no path is mapped,
# so that ccache still shares objects between trees.
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT DPKG_BUILDFLAGS OR NOT CMAKE_BUILD_TYPE STREQUAL "Release" OR J8_SANITIZE OR J8_FUZZ)
  return()
endif()
foreach(kind CFLAGS CXXFLAGS CPPFLAGS LDFLAGS)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env
            "DEB_BUILD_MAINT_OPTIONS=hardening=+all reproducible=-fixfilepath,-fixdebugpath"
            "DEB_${kind}_MAINT_STRIP=-g -O2"
            ${DPKG_BUILDFLAGS} --get ${kind}
    OUTPUT_VARIABLE debian_${kind} OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(debian_${kind} UNIX_COMMAND "${debian_${kind}}")
endforeach()
# Stack clash protection and control-flow protection come with hardening=+all from dpkg 1.22 on;
# older ones leave them out, so they are added here where the compiler takes them.
include(CheckCXXCompilerFlag)
foreach(flag -fstack-clash-protection -fcf-protection)
  string(MAKE_C_IDENTIFIER "compiler_takes${flag}" takes)
  check_cxx_compiler_flag(${flag} ${takes})
  if(${takes} AND NOT flag IN_LIST debian_CXXFLAGS)
    list(APPEND debian_CFLAGS ${flag})
    list(APPEND debian_CXXFLAGS ${flag})
  endif()
endforeach()
add_compile_options("$<$<COMPILE_LANGUAGE:C>:${debian_CFLAGS}>" "$<$<COMPILE_LANGUAGE:CXX>:${debian_CXXFLAGS}>"
                    ${debian_CPPFLAGS})
add_link_options(${debian_LDFLAGS})
