# Runs FIRST and then SECOND with one saved-game file in a fresh folder, as two starts of the game;
# SECOND's output must hold every line of its .expect file.
get_filename_component(dir ${SECOND} DIRECTORY)
get_filename_component(name ${SECOND} NAME_WE)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
foreach(script ${FIRST} ${SECOND})
  execute_process(COMMAND ${BIN} --headless --seed 3 --screen 540x960 --save ${WORK}/game.json --script ${script}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message("${out}")
    message("${err}")
    message(FATAL_ERROR "${script}: exit ${rc}")
  endif()
endforeach()
message("${out}")
include(${CMAKE_CURRENT_LIST_DIR}/../expect.cmake)
check_expect(${dir}/${name}.expect "${out}")
