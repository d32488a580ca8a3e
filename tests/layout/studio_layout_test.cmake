# cmake -DSOURCE_DIR=<root> -DWORK_DIR=<scratch> -P studio_layout_test.cmake
#
# The layout check on a copy of studio/: the copy as it is passes; each
# include that points against the studio's folders (into app/ from below,
# between two concerns that do not know each other) fails it, named.

set(cases
  "studio/transport/transport.h|#include \"studio/strip/lanes.h\"|studio/transport may not depend on studio/strip"
  "studio/strip/lanes.h|#include \"studio/app/keymap.h\"|studio/strip may not depend on studio/app"
  "studio/views/free_camera.h|#include \"studio/live/reloader.h\"|studio/views may not depend on studio/live"
)

function(run_check tree result output)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -P ${SOURCE_DIR}/cmake/CheckLayout.cmake
                  RESULT_VARIABLE code ERROR_VARIABLE text OUTPUT_VARIABLE ignored)
  set(${result} ${code} PARENT_SCOPE)
  set(${output} "${text}" PARENT_SCOPE)
endfunction()

set(tree ${WORK_DIR}/studio_layout)
file(REMOVE_RECURSE ${tree})
file(COPY ${SOURCE_DIR}/studio DESTINATION ${tree})
run_check(${tree} code text)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the studio's own layout fails the check:\n${text}")
endif()

foreach(case ${cases})
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 file)
  list(GET parts 1 line)
  list(GET parts 2 expected)
  file(REMOVE_RECURSE ${tree})
  file(COPY ${SOURCE_DIR}/studio DESTINATION ${tree})
  file(APPEND ${tree}/${file} "${line}\n")
  run_check(${tree} code text)
  if(code EQUAL 0)
    message(FATAL_ERROR "${file} with ${line} passes the check")
  endif()
  string(FIND "${text}" "${expected}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "${file} with ${line}: the check does not say '${expected}':\n${text}")
  endif()
endforeach()
file(REMOVE_RECURSE ${tree})
