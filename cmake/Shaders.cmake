# kalmerion_embed_shaders(<target> HEADER <name.h> SHADERS <Name>=<file>[+<DEFINE>] ...
#                         [DEPENDS <shared files>...])
#
# Resolves the include lines of each GLSL stage against the one include path
# shaders/ (shared blocks are "common/<name>.glsl" from every folder), validates every resolved text
# with glslangValidator (a stage that does not compile fails the build), and
# writes a header in which each stage is one whole constant string, with a
# <Name>Stage record beside it naming the file it came from. An entry
# with +<DEFINE> embeds a variant of the file with that macro defined. <target>
# is an interface library that carries the generated header.

find_program(GLSLANG_VALIDATOR glslangValidator REQUIRED)

function(kalmerion_embed_shaders target)
  cmake_parse_arguments(ARG "" "HEADER" "SHADERS;DEPENDS" ${ARGN})
  set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/generated)
  set(resolved_dir ${CMAKE_CURRENT_BINARY_DIR}/resolved_shaders/${target})
  set(header ${out_dir}/${ARG_HEADER})

  set(pairs)
  set(sources)
  set(resolved_files)
  foreach(entry ${ARG_SHADERS})
    string(FIND "${entry}" "=" eq)
    string(SUBSTRING "${entry}" 0 ${eq} name)
    math(EXPR path_start "${eq} + 1")
    string(SUBSTRING "${entry}" ${path_start} -1 file)
    set(define "")
    string(FIND "${file}" "+" plus)
    if(plus GREATER -1)
      math(EXPR define_start "${plus} + 1")
      string(SUBSTRING "${file}" ${define_start} -1 define)
      string(SUBSTRING "${file}" 0 ${plus} file)
    endif()
    get_filename_component(file "${file}" ABSOLUTE)
    get_filename_component(file_name "${file}" NAME)
    if(define)
      get_filename_component(stem "${file}" NAME_WLE)
      get_filename_component(extension "${file}" LAST_EXT)
      set(file_name "${stem}.${define}${extension}")
      list(APPEND pairs "${name}=${file}+${define}")
    else()
      list(APPEND pairs "${name}=${file}")
    endif()
    list(APPEND sources "${file}")
    list(APPEND resolved_files "${resolved_dir}/${file_name}")
  endforeach()

  set(shared)
  foreach(file ${ARG_DEPENDS})
    get_filename_component(file "${file}" ABSOLUTE)
    list(APPEND shared "${file}")
  endforeach()

  set(stamp ${resolved_dir}/validated.stamp)
  add_custom_command(
    OUTPUT ${header} ${resolved_files}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir} ${resolved_dir}
    COMMAND shader_embed ${header} ${resolved_dir} ${PROJECT_SOURCE_DIR}/shaders ${PROJECT_SOURCE_DIR} ${pairs}
    DEPENDS shader_embed ${sources} ${shared}
    COMMENT "Embedding the GLSL stages of ${target}"
  )
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${GLSLANG_VALIDATOR} ${resolved_files}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${resolved_files}
    COMMENT "Validating the GLSL stages of ${target}"
  )
  add_custom_target(${target}_glsl DEPENDS ${header} ${stamp})
  add_library(${target} INTERFACE)
  add_dependencies(${target} ${target}_glsl)
  target_include_directories(${target} INTERFACE ${out_dir})
endfunction()
