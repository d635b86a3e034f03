# Runs a runner script twice on one data directory, the second time on the progress the first
# left: cmake -DHAUL=EXE -DSCRIPT=FILE -DDATA=DIR -P RunTwice.cmake
file(REMOVE_RECURSE ${DATA})
foreach(run first second)
  execute_process(COMMAND ${HAUL} sim --data-dir ${DATA} ${SCRIPT} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    file(REMOVE_RECURSE ${DATA})
    message(FATAL_ERROR "the ${run} run of ${SCRIPT} on ${DATA} ended with status ${status}")
  endif()
endforeach()
file(REMOVE_RECURSE ${DATA})
