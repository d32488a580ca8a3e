# The release archives, made by CPack from the normal builds:
#  - the Windows build: kalmerion-<version>-win64.zip, the program and the
#    studio, their music folder and a plain-text README.txt;
#  - the Linux build: kalmerion_<version>_amd64.deb, the demo behind a
#    launcher in /usr/games, its data under /usr/share/games/kalmerion, a
#    desktop entry and an icon, and the tools under kalmerion-* names.
# The version is the project's (the top CMakeLists.txt). scripts/package.sh
# makes both into dist/.

set(KALMERION_SOURCE "The source: the Kalmerion git repository" CACHE STRING
  "Where the source lives, for the release's README")

set(CPACK_PACKAGE_NAME kalmerion)
set(CPACK_PACKAGE_VENDOR "Kalmerion developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "real-time audiovisual demo locked to its music")
set(CPACK_PACKAGE_CONTACT "Kalmerion developers <dev@kalmerion.invalid>")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(release_dir ${CMAKE_BINARY_DIR}/release)

if(WIN32)
  # A folder of its own in the archive, as unpacked: the program with its
  # music folder beside it, where it looks for it.
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME kalmerion-${PROJECT_VERSION}-win64)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/README.txt.in ${release_dir}/README.txt NEWLINE_STYLE CRLF @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/COPYING ${release_dir}/COPYING.txt NEWLINE_STYLE CRLF @ONLY)
  install(TARGETS kalmerion kalmerion-studio RUNTIME DESTINATION .)
  install(FILES ${PROJECT_BINARY_DIR}/music/Meridian.mp3 DESTINATION music)
  install(FILES ${release_dir}/README.txt ${release_dir}/COPYING.txt DESTINATION .)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION games)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # The capture's video modes start ffmpeg (the program, not a library).
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS ffmpeg)
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS parallel)
  # The synopsis is the summary above; this is the text below it.
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Kalmerion plays one piece of music and, locked to its 125 BPM beat,
renders 188 seconds of seven ray-marched scenes with particles, sprites,
captions and a film-like post-processing chain, then exits. It needs
OpenGL 3.3.
.
The tools come along: kalmerion-capture renders the demo into a video
(spread over machines if wanted) or PNG frames, without a display;
kalmerion-timeline-dump prints the timeline's state at given times.")

  # The demo and its launcher. The program reads music/Meridian.mp3 from its
  # working folder, so the launcher starts it from the data folder.
  set(GAMES_DIR ${KALMERION_INSTALL_GAMES_DIR})
  set(PROGRAM_DIR ${KALMERION_INSTALL_PROGRAM_DIR})
  set(DATA_DIR ${KALMERION_INSTALL_DATA_DIR})
  file(RELATIVE_PATH LAUNCHER_TO_DATA /usr/${GAMES_DIR} /usr/${DATA_DIR})
  file(RELATIVE_PATH LAUNCHER_TO_PROGRAM /usr/${GAMES_DIR} /usr/${PROGRAM_DIR}/kalmerion)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/kalmerion.sh.in ${release_dir}/kalmerion @ONLY)
  install(PROGRAMS ${release_dir}/kalmerion DESTINATION ${GAMES_DIR})
  install(TARGETS kalmerion RUNTIME DESTINATION ${PROGRAM_DIR})
  install(FILES ${PROJECT_BINARY_DIR}/music/Meridian.mp3 DESTINATION ${DATA_DIR}/music)

  # Menus: the desktop entry and an icon: the whole title picture scaled to
  # the icon's width, on a transparent square.
  find_program(FFMPEG ffmpeg REQUIRED)
  set(ICON ${release_dir}/kalmerion.png)
  add_custom_command(
    OUTPUT ${ICON}
    COMMAND ${FFMPEG} -v error -y -i ${IMAGE_DIR}/stillImage.dds
            -vf "scale=256:-2:flags=lanczos,format=rgba,pad=256:256:0:(oh-ih)/2:color=black@0" -frames:v 1 ${ICON}
    DEPENDS images ${IMAGE_DIR}/stillImage.dds
    COMMENT "Making the menu icon from the title picture"
    VERBATIM)
  add_custom_target(release_icon ALL DEPENDS ${ICON})
  install(FILES packaging/kalmerion.desktop DESTINATION share/applications)
  install(FILES ${ICON} DESTINATION share/icons/hicolor/256x256/apps)

  # The tools, under names of their own on the PATH.
  set(tool_names capture:kalmerion-capture timeline_dump:kalmerion-timeline-dump)
  set(summary_kalmerion-capture "render the demo into a video or PNG frames, without a display")
  set(summary_kalmerion-timeline-dump "print the demo's timeline state at given times")
  if(TARGET kalmerion-studio)
    list(APPEND tool_names kalmerion-studio:kalmerion-studio)
    set(summary_kalmerion-studio "play the demo with a transport, an inspector, pass timings and live shaders, and profile it")
  endif()
  # The studio runs a schedule module it built in this program before it
  # takes it, and looks for it beside itself.
  if(TARGET kalmerion-schedule-check)
    list(APPEND tool_names kalmerion-schedule-check:kalmerion-schedule-check)
    set(summary_kalmerion-schedule-check "check a schedule module the studio has built, in a process of its own")
  endif()
  # Their manual pages come from their --help, run under the installed name
  # (a link on the PATH) so that the usage lines show that name.
  find_program(HELP2MAN help2man REQUIRED)
  set(man_dir ${release_dir}/man)
  set(man_pages)
  foreach(pair ${tool_names})
    string(REPLACE ":" ";" pair ${pair})
    list(GET pair 0 target)
    list(GET pair 1 name)
    install(TARGETS ${target} RUNTIME DESTINATION ${KALMERION_INSTALL_TOOLS_DIR})
    if(NOT target STREQUAL name)
      install(CODE "file(RENAME \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${KALMERION_INSTALL_TOOLS_DIR}/$<TARGET_FILE_NAME:${target}>\"
                                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${KALMERION_INSTALL_TOOLS_DIR}/${name}\")")
    endif()
    if(NOT DEFINED summary_${name})
      continue()
    endif()
    add_custom_command(
      OUTPUT ${man_dir}/${name}.1.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${man_dir}
      COMMAND ${CMAKE_COMMAND} -E create_symlink $<TARGET_FILE:${target}> ${man_dir}/${name}
      COMMAND env PATH=${man_dir}:/usr/bin:/bin ${HELP2MAN} --no-info --version-string=${PROJECT_VERSION}
              --section=1 --name=${summary_${name}} --output=${man_dir}/${name}.1 ${name}
      COMMAND gzip -9nf ${man_dir}/${name}.1
      DEPENDS ${target}
      COMMENT "Writing the manual page of ${name}"
      VERBATIM)
    list(APPEND man_pages ${man_dir}/${name}.1.gz)
    install(FILES ${man_dir}/${name}.1.gz DESTINATION share/man/man1)
  endforeach()


  # The demo's own manual page.
  add_custom_command(
    OUTPUT ${man_dir}/kalmerion.6.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${man_dir}
    COMMAND sh -c "gzip -9nc \"$0\" > \"$1\"" ${PROJECT_SOURCE_DIR}/packaging/kalmerion.6 ${man_dir}/kalmerion.6.gz
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/kalmerion.6
    VERBATIM)
  list(APPEND man_pages ${man_dir}/kalmerion.6.gz)
  install(FILES ${man_dir}/kalmerion.6.gz DESTINATION share/man/man6)
  add_custom_target(release_manual_pages ALL DEPENDS ${man_pages})

  # Debian's documents: the copyright, and the changelog compressed without
  # a time stamp.
  configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${release_dir}/changelog @ONLY)
  add_custom_command(
    OUTPUT ${release_dir}/changelog.gz
    COMMAND gzip -9nkf ${release_dir}/changelog
    DEPENDS ${release_dir}/changelog
    VERBATIM)
  add_custom_target(release_changelog ALL DEPENDS ${release_dir}/changelog.gz)
  install(FILES ${release_dir}/changelog.gz DESTINATION share/doc/kalmerion)
  install(FILES COPYING DESTINATION share/doc/kalmerion RENAME copyright)
endif()

include(CPack)
