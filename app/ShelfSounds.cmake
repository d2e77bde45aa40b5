# The shelf's short sounds are made with sox at build time, into the program's Resources folder.
# Scenes read the resources, so whatever links the app (the tests too) has them built first.
set(shelf_sounds_folder ${CMAKE_CURRENT_BINARY_DIR}/Resources/audio/shelf)
# name | what sox synthesises
set(shelf_sounds
    "load|0.35 sine 523-1046 fade 0 0.35 0.12 vol 0.5"
    "click|0.06 sine 880 fade 0 0.06 0.03 vol 0.5"
    "switch_first|0.18 sine 660-440 fade 0 0.18 0.06 vol 0.5"
    "switch_second|0.18 sine 440-660 fade 0 0.18 0.06 vol 0.5")
find_program(SOX_PROGRAM sox)
set(shelf_sound_files)
if(SOX_PROGRAM)
  foreach(sound IN LISTS shelf_sounds)
    string(REPLACE "|" ";" fields "${sound}")
    list(GET fields 0 name)
    list(GET fields 1 synthesis)
    separate_arguments(synthesis UNIX_COMMAND "${synthesis}")
    set(output ${shelf_sounds_folder}/${name}.wav)
    add_custom_command(OUTPUT ${output}
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${shelf_sounds_folder}
                       COMMAND ${SOX_PROGRAM} -q -n -r 44100 -c 1 -b 16 ${output} synth ${synthesis}
                       COMMENT "Resources/audio/shelf/${name}.wav" VERBATIM)
    list(APPEND shelf_sound_files ${output})
  endforeach()
else()
  message(WARNING "sox not found: the shelf will be silent (scripts/setup.sh installs it)")
endif()
add_custom_target(picturebook_shelf_sounds ALL DEPENDS ${shelf_sound_files})
add_dependencies(picturebook_shelf_sounds picturebook_resources)
add_dependencies(picturebook_app picturebook_shelf_sounds)
