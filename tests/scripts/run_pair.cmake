# Runs two dotjump processes side by side on one free 127.0.0.1 port, as two computers of one
# network: HOST (started with --lan-host) and JOIN. Each script waits for its steps with `until`;
# both must exit 0, and JOIN's output must hold every line of its .expect file. The host's standard
# output feeds the joiner's standard input, which it does not read: that is what runs them at once.
execute_process(COMMAND python3 -c "import socket; s=socket.socket(); s.bind(('127.0.0.1', 0)); print(s.getsockname()[1])"
                OUTPUT_VARIABLE port OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE prc)
if(NOT prc EQUAL 0 OR port STREQUAL "")
  set(port 47391)
endif()
set(common --headless --realtime --ads off --setting lan_port=${port} --setting lan_discovery_address=127.0.0.1)
get_filename_component(dir ${JOIN} DIRECTORY)
get_filename_component(name ${JOIN} NAME_WE)
execute_process(COMMAND ${BIN} ${common} --lan-host --script ${HOST}
                COMMAND ${BIN} ${common} --script ${JOIN}
                RESULTS_VARIABLE rcs OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 90)
message("${out}")
message("${err}")
if(NOT rcs STREQUAL "0;0")
  message(FATAL_ERROR "exit statuses (host;join): ${rcs}")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/../expect.cmake)
check_expect(${dir}/${name}.expect "${out}")
