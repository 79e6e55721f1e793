# Runs one conversion under valgrind's memcheck: the run must end with the
# expected exit code and valgrind must find no error and no leak.
#   -DVALGRIND=... -DPROGRAM=... -DINPUT=... -DOUTPUT=... -DEXPECT_EXIT=0|1
#   [-DSWITCHES="/S2;/PAL"]
separate_arguments(switches UNIX_COMMAND "${SWITCHES}")
# libjpeg-turbo's SIMD code works on uninitialised padding of its row buffers
# (pictures whose size is no multiple of the block size), which memcheck follows
# into every pixel computed from them; its plain C code gives the same pixels
# and no such trail.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env JSIMD_FORCENONE=1
          ${VALGRIND} --error-exitcode=99 --leak-check=full --show-leak-kinds=all
          --suppressions=${CMAKE_CURRENT_LIST_DIR}/valgrind.supp
          --errors-for-leak-kinds=definite,indirect,possible --track-origins=yes -q
          ${PROGRAM} ${INPUT} ${OUTPUT} ${switches}
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors)
if(NOT result STREQUAL "${EXPECT_EXIT}")
  message(FATAL_ERROR "exit ${result}, expected ${EXPECT_EXIT} (99 means valgrind found errors)\n"
                      "stdout:\n${output}\nstderr:\n${errors}")
endif()
# The program's own reasons and hints ("mosslet: ...") are not valgrind's.
string(REGEX REPLACE "(^|\n)mosslet: [^\n]*" "" errors "${errors}")
string(STRIP "${errors}" errors)
if(NOT errors STREQUAL "")
  message(FATAL_ERROR "valgrind reported:\n${errors}")
endif()
