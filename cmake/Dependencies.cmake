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

# mosslet_require_pkg(<prefix> <Debian package> <pkg-config module>...)
# A library known by its pkg-config modules, as the imported target
# mosslet::<prefix>. With MOSSLET_STATIC_IMAGE_LIBRARIES it links the modules'
# archives and everything they need in turn, where the system has archives;
# the C library's own parts stay shared.
find_package(PkgConfig QUIET)
macro(mosslet_require_pkg prefix debian_package)
  if(NOT PKG_CONFIG_FOUND)
    message(FATAL_ERROR
      "Mosslet needs pkg-config to find ${ARGN}, which the Debian package pkg-config provides: "
      "run tools/install-deps.sh (or apt-get install pkg-config ${debian_package}).")
  endif()
  pkg_check_modules(${prefix} QUIET ${ARGN})
  if(NOT ${prefix}_FOUND)
    message(FATAL_ERROR
      "Mosslet needs ${ARGN}, which the Debian package ${debian_package} provides: "
      "run tools/install-deps.sh (or apt-get install ${debian_package}).")
  endif()
  if(NOT TARGET mosslet::${prefix})
    add_library(mosslet::${prefix} INTERFACE IMPORTED)
    set_target_properties(mosslet::${prefix} PROPERTIES
      INTERFACE_INCLUDE_DIRECTORIES "${${prefix}_INCLUDE_DIRS}")
    if(MOSSLET_STATIC_IMAGE_LIBRARIES)
      set(_mosslet_libs)
      foreach(_lib IN LISTS ${prefix}_STATIC_LIBRARIES)
        if(_lib MATCHES "^(m|c|dl|rt|pthread)$")
          list(APPEND _mosslet_libs ${_lib})
          continue()
        endif()
        unset(_mosslet_found CACHE)
        find_library(_mosslet_found NAMES ${_lib} HINTS ${${prefix}_STATIC_LIBRARY_DIRS})
        if(_mosslet_found)
          list(APPEND _mosslet_libs ${_mosslet_found})
        else()
          list(APPEND _mosslet_libs ${_lib})
        endif()
      endforeach()
      unset(_mosslet_found CACHE)
      if("-pthread" IN_LIST ${prefix}_STATIC_LDFLAGS_OTHER)
        list(APPEND _mosslet_libs -pthread)
      endif()
      set_target_properties(mosslet::${prefix} PROPERTIES INTERFACE_LINK_LIBRARIES "${_mosslet_libs}")
    else()
      set_target_properties(mosslet::${prefix} PROPERTIES
        INTERFACE_LINK_LIBRARIES "${${prefix}_LINK_LIBRARIES}")
    endif()
  endif()
endmacro()
