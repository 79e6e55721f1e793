# Installs the RIP library from MOSSLET_BUILD_DIR into WORK_DIR, configures
# and builds the outside project in CONSUMER_SOURCE against it, and runs what
# it built. Also given: GENERATOR, CXX_COMPILER, CXX_FLAGS, CONFIG.
file(REMOVE_RECURSE "${WORK_DIR}")
set(prefix "${WORK_DIR}/prefix")

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT result EQUAL 0)
    string(REPLACE ";" " " command "${ARGN}")
    message(FATAL_ERROR "failed (${result}): ${command}\n${out}")
  endif()
endfunction()

run(${CMAKE_COMMAND} --install "${MOSSLET_BUILD_DIR}" --prefix "${prefix}" --component rip
    --config "${CONFIG}")
foreach(file include/mosslet/rip/save_object.h include/mosslet/rip/command_params.h)
  if(NOT EXISTS "${prefix}/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
file(GLOB_RECURSE pc_files "${prefix}/*/mosslet-rip.pc")
if(NOT pc_files)
  message(FATAL_ERROR "no mosslet-rip.pc installed")
endif()
list(GET pc_files 0 pc_file)
get_filename_component(pc_dir "${pc_file}" DIRECTORY)
set(ENV{PKG_CONFIG_PATH} "${pc_dir}")

run(${CMAKE_COMMAND} -S "${CONSUMER_SOURCE}" -B "${WORK_DIR}/build" -G "${GENERATOR}"
    "-DCMAKE_PREFIX_PATH=${prefix}" "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}"
    "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}" "-DCMAKE_BUILD_TYPE=${CONFIG}")
run(${CMAKE_COMMAND} --build "${WORK_DIR}/build" --config "${CONFIG}")

set(expected "!|B0000HR9P|X0Z10")
foreach(program consumer_cmake consumer_pkgconfig)
  file(GLOB_RECURSE exe "${WORK_DIR}/build/${program}" "${WORK_DIR}/build/*/${program}")
  if(NOT exe)
    if(program STREQUAL "consumer_pkgconfig")
      message(STATUS "pkg-config not found; its consumer was not built")
      continue()
    endif()
    message(FATAL_ERROR "${program} was not built")
  endif()
  list(GET exe 0 exe)
  run("${exe}" "${WORK_DIR}/${program}.rip")
  file(READ "${WORK_DIR}/${program}.rip" got)
  if(NOT got STREQUAL expected)
    message(FATAL_ERROR "${program} wrote '${got}', not '${expected}'")
  endif()
endforeach()
