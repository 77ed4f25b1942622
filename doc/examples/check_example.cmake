# Runs the example program and compares what it prints (standard output
# and standard error, in that order) and its exit status with the expected
# ones. The qpdf version in the library's version line is the machine's,
# so it is written as "qpdf VERSION" before the comparison.
#
# ARGUMENTS "ENCRYPTED" stands for the bundled sample encrypted by qpdf
# with the user password "pa}ss\{" (braces and a backslash, which the
# example must escape in its option list) and the password itself.
cmake_minimum_required(VERSION 3.16)

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
if(ARGUMENTS STREQUAL "ENCRYPTED")
  set(password "pa}ss\\{")
  find_program(QPDF qpdf)
  if(NOT QPDF)
    message(FATAL_ERROR "the qpdf program (Debian package qpdf) is needed")
  endif()
  execute_process(
    COMMAND ${QPDF} --encrypt ${password} owner 256 -- ${SAMPLE}
            ${WORK}/encrypted.pdf
    RESULT_VARIABLE made)
  if(NOT made EQUAL 0)
    message(FATAL_ERROR "qpdf could not encrypt the sample: ${made}")
  endif()
  set(ARGUMENTS ${WORK}/encrypted.pdf ${password})
endif()

execute_process(COMMAND ${PROGRAM} ${ARGUMENTS}
                OUTPUT_VARIABLE output ERROR_VARIABLE errors
                RESULT_VARIABLE status)
string(REGEX REPLACE "\\(qpdf [0-9][0-9.]*\\)" "(qpdf VERSION)" output
       "${output}")
# Paths depend on the build tree.
string(REPLACE "${WORK}/" "" output "${output}${errors}")
get_filename_component(folder ${PROGRAM} DIRECTORY)
string(REPLACE "${folder}/" "" output "${output}")
string(REPLACE "${FIXTURES}/" "" output "${output}")
file(WRITE ${WORK}/actual.txt "${output}")
set(expected "")
if(EXISTS ${EXPECTED})
  file(READ ${EXPECTED} expected)
endif()
if(NOT status STREQUAL STATUS OR NOT output STREQUAL expected)
  message(FATAL_ERROR
    "exit status ${status} (expected ${STATUS}); output differs from "
    "${EXPECTED}:\n${output}\n(kept in ${WORK}/actual.txt)")
endif()
