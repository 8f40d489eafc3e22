# Runs one headless script and checks it. A first line "#!args …" gives extra command-line
# arguments (paths in it are relative to the script's folder). A script named bad_* must fail with
# exit status 2; otherwise it must exit 0. Every non-empty line of a sibling .expect file must appear
# in the output (stdout, or stderr for a failing script).
get_filename_component(dir ${SCRIPT} DIRECTORY)
get_filename_component(name ${SCRIPT} NAME_WE)
file(STRINGS ${SCRIPT} first LIMIT_COUNT 1)
set(extra)
if(first MATCHES "^#!args (.*)$")
  separate_arguments(extra UNIX_COMMAND "${CMAKE_MATCH_1}")
endif()
execute_process(COMMAND ${BIN} --headless ${extra} --script ${SCRIPT}
                WORKING_DIRECTORY ${dir}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}")
message("${err}")
if(name MATCHES "^bad_")
  if(NOT rc EQUAL 2)
    message(FATAL_ERROR "expected exit 2, got ${rc}")
  endif()
  set(checked "${err}")
else()
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "exit ${rc}")
  endif()
  set(checked "${out}")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/../expect.cmake)
check_expect(${dir}/${name}.expect "${checked}")
