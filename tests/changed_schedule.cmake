# The schedule with one key changed, for the tests of the live schedule and
# of a studio that shows the keys its tree's files hold (the Windows build's
# host programs include this too): the timeline's sources copied into the
# build folder with the fixture's patch applied, and the capture tool built
# from them in place of the timeline library (the objects given to the link
# come before the libraries, so the library's members that define the same
# symbols are never taken): the picture the changed schedule draws, made by
# the ordinary build.
set(CHANGED_TREE ${CMAKE_CURRENT_BINARY_DIR}/changed_schedule)
set(CHANGED_PATCH ${PROJECT_SOURCE_DIR}/tests/studio/data/lattice_camera_key.patch)
get_target_property(changed_schedule_sources kalmerion_timeline SOURCES)
list(TRANSFORM changed_schedule_sources PREPEND ${CHANGED_TREE}/)
file(GLOB timeline_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/timeline/*)
add_custom_command(
  OUTPUT ${changed_schedule_sources}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${CHANGED_TREE}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/timeline ${CHANGED_TREE}/timeline
  COMMAND patch --quiet --forward -p1 -d ${CHANGED_TREE} -i ${CHANGED_PATCH}
  DEPENDS ${timeline_files} ${CHANGED_PATCH}
  COMMENT "Changing a key of the schedule for the studio's tests"
  VERBATIM)
add_custom_target(changed_schedule DEPENDS ${changed_schedule_sources})
add_executable(capture_changed_schedule ${PROJECT_SOURCE_DIR}/tools/capture.cpp ${changed_schedule_sources})
target_include_directories(capture_changed_schedule BEFORE PRIVATE ${CHANGED_TREE})
target_link_libraries(capture_changed_schedule PRIVATE kalmerion_capture)
