# Runs PROGRAM with OUTPUT as its one argument and compares OUTPUT with
# EXPECTED byte for byte.
file(REMOVE "${OUTPUT}")
execute_process(COMMAND "${PROGRAM}" "${OUTPUT}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} ended with ${result}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${OUTPUT}" "${EXPECTED}"
  RESULT_VARIABLE different)
if(different)
  file(READ "${OUTPUT}" got HEX)
  message(FATAL_ERROR "${OUTPUT} differs from ${EXPECTED}; its bytes:\n${got}")
endif()
