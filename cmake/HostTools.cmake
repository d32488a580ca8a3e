# When cross-compiling (the Windows build), the programs that run during the
# build — the image, lettering and music generators and the shader embedder —
# must be built for the build machine. They come from a native build of this
# same source tree inside the cross build's own folder (an ExternalProject),
# never from some other build folder. Each appears here as an imported
# executable of the usual name, so the custom commands that run them read the
# same in both builds. The built-in images and the soundtrack are the native
# build's own outputs (the same generators with the same seeds), made once.
#
# Included by cmake/Images.cmake (it needs KALMERION_IMAGES);
# KALMERION_HOST_DIR is set by the top level.
#
# With KALMERION_BUILD_TESTS, the native build also makes the host halves of
# the Windows tests (they drive the Windows programs under Wine and compare
# with this machine's decoder and renderer).

include(ExternalProject)

set(KALMERION_HOST_GENERATORS image_gen text_image_gen shader_embed music_gen)
set(KALMERION_HOST_TEST_PROGRAMS capture pcm_alignment_check windows_e2e_tests windows_frames_test
  windows_studio_test capture_changed_schedule)

set(host_targets ${KALMERION_HOST_GENERATORS} images music)
if(KALMERION_BUILD_TESTS)
  list(APPEND host_targets ${KALMERION_HOST_TEST_PROGRAMS})
endif()

# Where the native build puts each program (tools/ or tests/windows/).
function(kalmerion_host_program_path name out)
  if(name MATCHES "^(pcm_alignment_check|windows_e2e_tests|windows_frames_test|windows_studio_test|capture_changed_schedule)$")
    set(${out} ${KALMERION_HOST_DIR}/tests/windows/${name} PARENT_SCOPE)
  else()
    set(${out} ${KALMERION_HOST_DIR}/tools/${name} PARENT_SCOPE)
  endif()
endfunction()

set(host_byproducts ${KALMERION_HOST_DIR}/music/Meridian.mp3)
foreach(image ${KALMERION_IMAGES})
  list(APPEND host_byproducts ${KALMERION_HOST_DIR}/images/${image})
endforeach()
set(host_programs ${KALMERION_HOST_GENERATORS})
if(KALMERION_BUILD_TESTS)
  list(APPEND host_programs ${KALMERION_HOST_TEST_PROGRAMS})
endif()
foreach(name ${host_programs})
  kalmerion_host_program_path(${name} path)
  list(APPEND host_byproducts ${path})
endforeach()

set(host_cache_args
  -DCMAKE_BUILD_TYPE:STRING=Release
  -DKALMERION_BUILD_TESTS:BOOL=OFF
  -DKALMERION_WINDOWS_TEST_HOST:BOOL=${KALMERION_BUILD_TESTS})
foreach(launcher CMAKE_C_COMPILER_LAUNCHER CMAKE_CXX_COMPILER_LAUNCHER)
  if(${launcher})
    list(APPEND host_cache_args -D${launcher}:STRING=${${launcher}})
  endif()
endforeach()

ExternalProject_Add(host_tools
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${KALMERION_HOST_DIR}
  CMAKE_CACHE_ARGS ${host_cache_args}
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${KALMERION_HOST_DIR} --target ${host_targets}
  INSTALL_COMMAND ""
  # The native build decides itself what is out of date.
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${host_byproducts}
  USES_TERMINAL_BUILD ON
)

# The generators under their own names; the test programs as host_<name>,
# beside the Windows programs of the same name (capture).
foreach(name ${host_programs})
  kalmerion_host_program_path(${name} path)
  if(name IN_LIST KALMERION_HOST_GENERATORS)
    set(imported ${name})
  else()
    set(imported host_${name})
  endif()
  add_executable(${imported} IMPORTED GLOBAL)
  set_target_properties(${imported} PROPERTIES IMPORTED_LOCATION ${path})
  add_dependencies(${imported} host_tools)
endforeach()
