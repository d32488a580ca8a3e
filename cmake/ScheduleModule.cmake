# What the studio's live schedule needs to know of this build (included by
# CMakeLists.txt, Linux only).
#
# The studio compiles an edited schedule into a module of its own with the
# build's compiler and flags, so that the module computes exactly what the
# build's timeline computes (-ffp-contract=off above all). Two generated
# headers tell it:
#   schedule_compile.h  the compiler, the compile and link flags of the
#                       timeline library, as this build compiles it;
#   schedule_record.h   the sources the module is made of, and the hashes of
#                       their code and of the files the studio shares with a
#                       module (its layout stamp), made by tools/schedule_stamp
#                       from this tree at build time.

# The timeline library and the one file of core/ it needs (the vector maths;
# screen_size.cpp is the drawing half's).
get_target_property(schedule_sources kalmerion_timeline SOURCES)
list(APPEND schedule_sources core/vector_math.cpp)
# The files whose code the running studio holds itself and shares with a
# module: the table of operations a module hands over, the Timeline's header
# with everything it includes (the layout of the structure both write, the
# section table, the image names) and the scene clocks, which the drawing
# half runs from the studio's own build. A change to any of them waits for a
# new studio.
set(schedule_shared timeline/schedule_code.h timeline/timeline.h timeline/scene_clocks.cpp)

set(SCHEDULE_RECORD ${GENERATED_DIR}/schedule_record.h)
add_custom_command(
  OUTPUT ${SCHEDULE_RECORD}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${GENERATED_DIR}
  COMMAND schedule_stamp ${PROJECT_SOURCE_DIR} ${SCHEDULE_RECORD} ${SCHEDULE_RECORD}.d
          --sources ${schedule_sources} --shared ${schedule_shared}
  DEPFILE ${SCHEDULE_RECORD}.d
  DEPENDS schedule_stamp
  COMMENT "Recording the schedule the studio is built with"
  VERBATIM)

# The flags as the compile line puts them: the build type's, the language
# standard's, position-independent code for a shared object, then the
# library's own options and definitions (the project's add_compile_options).
string(TOUPPER "${CMAKE_BUILD_TYPE}" schedule_build_type)
separate_arguments(schedule_flags UNIX_COMMAND "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${schedule_build_type}}")
list(APPEND schedule_flags ${CMAKE_CXX17_STANDARD_COMPILE_OPTION} ${CMAKE_CXX_COMPILE_OPTIONS_PIC})
list(JOIN schedule_flags "\", \"" schedule_flags_joined)
separate_arguments(schedule_link_flags UNIX_COMMAND "${CMAKE_SHARED_LINKER_FLAGS}")
list(JOIN schedule_link_flags "\", \"" schedule_link_flags_joined)
# A sanitizer build's instrumentation stays out of the modules: a slip in one
# is to end as the checker and the guard see it in any build (a fault, an
# exception), not as a sanitizer's report and exit, and a plain module runs
# in an instrumented process all the same.
set(timeline_options "$<FILTER:$<TARGET_PROPERTY:kalmerion_timeline,COMPILE_OPTIONS>,EXCLUDE,^-f(no-)?sanitize>")
set(timeline_definitions "$<TARGET_PROPERTY:kalmerion_timeline,COMPILE_DEFINITIONS>")
set(timeline_link_options "$<FILTER:$<TARGET_PROPERTY:kalmerion_timeline,LINK_OPTIONS>,EXCLUDE,^-f(no-)?sanitize>")
file(GENERATE OUTPUT ${GENERATED_DIR}/schedule_compile.h CONTENT
"// Made by cmake/ScheduleModule.cmake: how this build compiles the timeline.
// Empty entries stand for empty lists and are skipped.
#pragma once

constexpr const char* scheduleCompiler = \"${CMAKE_CXX_COMPILER}\";
constexpr const char* scheduleCompileFlags[] = {
    \"${schedule_flags_joined}\",
    \"$<JOIN:${timeline_options},\", \">\",
    \"$<$<BOOL:${timeline_definitions}>:-D$<JOIN:${timeline_definitions},\", \"-D>>\",
};
constexpr const char* scheduleLinkFlags[] = {
    \"${schedule_link_flags_joined}\",
    \"$<JOIN:${timeline_link_options},\", \">\",
};
")
