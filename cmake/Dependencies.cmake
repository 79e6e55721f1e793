# mosslet_require(<find_package name> <Debian package> [extra find_package args])
# A missing library stops the configure step with the Debian package that
# brings it, instead of CMake's bare "Could NOT find ...".
macro(mosslet_require name debian_package)
  find_package(${name} ${ARGN} QUIET)
  if(NOT ${name}_FOUND)
    message(FATAL_ERROR
      "Mosslet needs ${name}, which the Debian package ${debian_package} provides: "
      "run tools/install-deps.sh (or apt-get install ${debian_package}).")
  endif()
endmacro()
