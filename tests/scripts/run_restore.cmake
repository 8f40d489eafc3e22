# Runs FIRST and then SECOND with one kept file in a fresh folder, as two starts of the game by the
# same player: the preference file (--prefs), or with -DKEEP_FLAG=--save -DKEEP_FILE=game.json the
# saved game. SECOND's output must hold every line of its .expect file.
if(NOT KEEP_FLAG)
  set(KEEP_FLAG --prefs)
  set(KEEP_FILE prefs.json)
endif()
get_filename_component(dir ${SECOND} DIRECTORY)
get_filename_component(name ${SECOND} NAME_WE)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
foreach(script ${FIRST} ${SECOND})
  execute_process(COMMAND ${BIN} --headless --seed 3 --screen 540x960 ${KEEP_FLAG} ${WORK}/${KEEP_FILE} --script ${script}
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
