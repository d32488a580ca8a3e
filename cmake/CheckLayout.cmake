# cmake -DSOURCE_DIR=<root> -P CheckLayout.cmake
#
# Dependencies point one way. Every #include "folder/..." line of the
# program's folders must name the folder itself or one it may depend on, and
# operating-system, SDL, ImGui and decoder headers belong to the platform
# backends and to the audio decoder's own file; the studio draws its overlay
# with Dear ImGui's own API (imgui.h alone: its backends stay in platform/).
# Fails with the offending lines.

set(allowed_core "")
set(allowed_gl "core")
set(allowed_assets "gl;core")
set(allowed_timeline "core")
set(allowed_text "assets;gl;core")
set(allowed_effects "assets;gl;core")
set(allowed_scenes "assets;gl;core")
set(allowed_demo "scenes;effects;text;timeline;assets;gl;core")
set(allowed_audio "platform;core")
set(allowed_platform "core")
set(allowed_png_writer "core")
# The run loop reads the production's clock beside the Demo.
set(allowed_app "demo;timeline;audio;platform;core")
# The studio program's folder sits beside app/: the Demo and everything below,
# and the PNG writer for its screenshots; nothing of app/ or tools/.
set(allowed_studio "demo;scenes;effects;text;timeline;assets;gl;core;audio;platform;png_writer")
# The generators and developer tools: what the studio may use, and their own
# folder; never app/ or studio/.
set(allowed_tools "demo;scenes;effects;text;timeline;assets;gl;core;audio;platform;png_writer")
# The benchmarks measure the programs' pieces, app/ and studio/ included.
set(allowed_benchmarks "app;studio;tools;demo;scenes;effects;text;timeline;assets;gl;core;audio;platform;png_writer")
# The timeline names catalogue images through this one GL-free header.
set(allowed_headers_timeline "assets/catalogue_texture.h")

# Inside studio/ the folders by concern depend one way too: app/ (the loop,
# the keymap, the command line) puts the others together and nothing
# includes it; the inspector shows what the profile measures; the profile's
# lane draws in the strip; the session file keeps the strip's markers and the
# transport's loop and the preview scale; the key editor works on the lanes
# the strip draws.
set(studio_folders app inspector profile strip views live session transport preview edit)
set(allowed_studio_app "inspector;profile;strip;views;live;session;transport;preview;edit")
set(allowed_studio_inspector "profile;transport")
set(allowed_studio_profile "strip;transport")
set(allowed_studio_strip "transport")
set(allowed_studio_views "")
set(allowed_studio_live "")
set(allowed_studio_session "strip;transport;preview")
set(allowed_studio_transport "")
set(allowed_studio_preview "")
set(allowed_studio_edit "strip;transport")

# tests/ is left out on purpose: tests reach every folder, and the platform
# backends' tests include the libraries those backends wrap.
set(folders core gl assets timeline text effects scenes demo audio platform png_writer app studio tools benchmarks)
set(system_header_pattern "^#include <(SDL|dlfcn\\.h|windows\\.h|mmsystem\\.h|X11/|wayland|mpg123\\.h|imgui)")

set(problems "")
foreach(folder ${folders})
  file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
    ${SOURCE_DIR}/${folder}/*.cpp ${SOURCE_DIR}/${folder}/*.h)
  foreach(source ${sources})
    file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^#include [<\"]")
    foreach(line ${includes})
      if(line MATCHES "^#include \"([a-z_0-9]+)/([^\"]+)\"")
        set(target_folder ${CMAKE_MATCH_1})
        set(header "${CMAKE_MATCH_1}/${CMAKE_MATCH_2}")
        list(FIND folders ${target_folder} known)
        if(known GREATER -1 AND NOT target_folder STREQUAL folder)
          list(FIND allowed_${folder} ${target_folder} edge)
          list(FIND allowed_headers_${folder} ${header} single)
          if(edge EQUAL -1 AND single EQUAL -1)
            string(APPEND problems "  ${source}: ${folder} may not depend on ${target_folder}: ${line}\n")
          endif()
        endif()
        if(folder STREQUAL "studio" AND target_folder STREQUAL "studio" AND source MATCHES "^studio/([a-z_0-9]+)/"
           AND header MATCHES "^studio/([a-z_0-9]+)/")
          set(target_part ${CMAKE_MATCH_1})
          string(REGEX REPLACE "^studio/([a-z_0-9]+)/.*" "\\1" part "${source}")
          list(FIND studio_folders ${part} known_part)
          list(FIND studio_folders ${target_part} known_target)
          if(known_part GREATER -1 AND known_target GREATER -1 AND NOT part STREQUAL target_part)
            list(FIND allowed_studio_${part} ${target_part} edge)
            if(edge EQUAL -1)
              string(APPEND problems "  ${source}: studio/${part} may not depend on studio/${target_part}: ${line}\n")
            endif()
          endif()
        endif()
      elseif(line MATCHES "${system_header_pattern}")
        if(NOT folder STREQUAL "platform" AND NOT source MATCHES "^audio/mp3_decoder_[a-z0-9_]+\\.cpp$"
           AND NOT (folder STREQUAL "studio" AND line STREQUAL "#include <imgui.h>"))
          string(APPEND problems "  ${source}: a platform header outside platform/: ${line}\n")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

if(problems)
  message(FATAL_ERROR "Dependencies that do not point one way:\n${problems}")
endif()
