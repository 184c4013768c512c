# SPDX-License-Identifier: GPL-3.0-or-later
# The one table of the files the build draws. The build's outputs, the install and the generated
# game_files.h, which the game, artgen and the tests read, all come from here, so a name cannot
# differ between them.

# Read by the game from its working folder at run time, so that a player can swap them.
set(PUGNARO_PICTURE_FOLDER imm)
set(PUGNARO_SOUND_FOLDER wav)
set(PUGNARO_INTACT_PICTURE ${PUGNARO_PICTURE_FOLDER}/Zalto.jpg)
set(PUGNARO_BAND_PICTURES imm1.jpg imm2.jpg imm3.jpg imm4.jpg imm5.jpg)
list(TRANSFORM PUGNARO_BAND_PICTURES PREPEND ${PUGNARO_PICTURE_FOLDER}/)
set(PUGNARO_PUNCH_SOUND ${PUGNARO_SOUND_FOLDER}/cricca.wav)
set(PUGNARO_HEALING_SOUND ${PUGNARO_SOUND_FOLDER}/Notify.wav)
# A target that pugnaro-target makes keeps the name the player gave it in this file of its folder,
# under this key, as QSettings writes an INI file: the tool lists targets by it and the game may
# show it.
set(PUGNARO_TARGET_KEY_FILE target.ini)
set(PUGNARO_TARGET_NAME_KEY Target/Name)
# The target's frame, width and height in pixels: every picture of a target is drawn at this size.
set(PUGNARO_FRAME_SIZE 250 341)
# The largest picture the game and pugnaro-target take, in pixels: a 50-megapixel phone photo.
set(PUGNARO_LARGEST_PICTURE_PIXELS 50000000)
# The build's own copy of each of those, as it last drew them: a rebuild compares the working
# folder's files with these to tell a player's file from its own, and the install takes these.
set(PUGNARO_DRAWN_FOLDER drawn)

# Built into the program as resources, each once more at a display scale of 2; Qt picks that
# twin by the "@2x" in its name.
set(PUGNARO_BUILTIN_FOLDER builtin)
set(PUGNARO_RESOURCE_PREFIX /pictures)
set(PUGNARO_SHARP_SCALE 2)
set(PUGNARO_BUILTIN_PORTRAIT portrait.jpg)
set(PUGNARO_BUILTIN_HEALING healing.jpg)
set(PUGNARO_BUILTIN_FAREWELL farewell.jpg)
# Their sizes, width and height in pixels at scale 1: each fills the box that shows it. The
# portrait stands in for the player's own target picture, so it has that picture's size.
set(PUGNARO_BUILTIN_PORTRAIT_SIZE ${PUGNARO_FRAME_SIZE})
set(PUGNARO_BUILTIN_HEALING_SIZE 105 97)
set(PUGNARO_BUILTIN_FAREWELL_SIZE 105 129)

# The usual sizes of an application icon in the desktop's icon theme.
set(PUGNARO_ICON_FOLDER icons)
set(PUGNARO_ICON_SIZES 16 22 24 32 48 64 128 256)
# The few of them built in for the windows' own icon: title bar, task bar and window switcher.
set(PUGNARO_ICON_RESOURCE_PREFIX /icons)
set(PUGNARO_WINDOW_ICON_SIZES 16 32 48 64)

# ---- derived ----

# NAME.jpg -> NAME@2x.jpg
function(pugnaro_sharp_name out name)
    string(REGEX REPLACE "(\\.[^./]*)$" "@${PUGNARO_SHARP_SCALE}x\\1" sharp ${name})
    set(${out} ${sharp} PARENT_SCOPE)
endfunction()

# A list as the body of a C++ initializer of string literals.
function(pugnaro_cxx_strings out)
    list(TRANSFORM ARGN PREPEND "\"")
    list(TRANSFORM ARGN APPEND "\"")
    list(JOIN ARGN ", " joined)
    set(${out} ${joined} PARENT_SCOPE)
endfunction()

# Each picture of the target once more at twice the size, named as Qt names the twin for a display
# scale of 2: the game shows it on such a screen when it is there and can be read.
pugnaro_sharp_name(PUGNARO_SHARP_INTACT_PICTURE ${PUGNARO_INTACT_PICTURE})
set(PUGNARO_SHARP_BAND_PICTURES)
foreach(band IN LISTS PUGNARO_BAND_PICTURES)
    pugnaro_sharp_name(sharp ${band})
    list(APPEND PUGNARO_SHARP_BAND_PICTURES ${sharp})
endforeach()

set(GAME_DATA_NAMES ${PUGNARO_INTACT_PICTURE} ${PUGNARO_BAND_PICTURES} ${PUGNARO_PUNCH_SOUND}
    ${PUGNARO_HEALING_SOUND} ${PUGNARO_SHARP_INTACT_PICTURE} ${PUGNARO_SHARP_BAND_PICTURES})
list(TRANSFORM GAME_DATA_NAMES PREPEND ${CMAKE_BINARY_DIR}/ OUTPUT_VARIABLE GAME_DATA)
list(TRANSFORM GAME_DATA_NAMES PREPEND ${CMAKE_BINARY_DIR}/${PUGNARO_DRAWN_FOLDER}/
    OUTPUT_VARIABLE DRAWN_GAME_DATA)

set(BUILTIN_PICTURES)
foreach(picture PORTRAIT HEALING FAREWELL)
    set(name ${PUGNARO_BUILTIN_${picture}})
    pugnaro_sharp_name(sharp ${name})
    set(PUGNARO_BUILTIN_${picture}_RESOURCE ":${PUGNARO_RESOURCE_PREFIX}/${name}")
    set(PUGNARO_BUILTIN_${picture}_FILE ${PUGNARO_BUILTIN_FOLDER}/${name})
    set(PUGNARO_BUILTIN_${picture}_SHARP_FILE ${PUGNARO_BUILTIN_FOLDER}/${sharp})
    list(JOIN PUGNARO_BUILTIN_${picture}_SIZE ", " PUGNARO_BUILTIN_${picture}_SIZE_CXX)
    list(APPEND BUILTIN_PICTURES ${CMAKE_BINARY_DIR}/${PUGNARO_BUILTIN_FOLDER}/${name}
        ${CMAKE_BINARY_DIR}/${PUGNARO_BUILTIN_FOLDER}/${sharp})
endforeach()

set(ICON_SIZES ${PUGNARO_ICON_SIZES})
list(TRANSFORM ICON_SIZES PREPEND ${CMAKE_BINARY_DIR}/${PUGNARO_ICON_FOLDER}/ OUTPUT_VARIABLE ICONS)
list(TRANSFORM ICONS APPEND .png)

list(GET PUGNARO_FRAME_SIZE 0 PUGNARO_FRAME_WIDTH)
list(GET PUGNARO_FRAME_SIZE 1 PUGNARO_FRAME_HEIGHT)
list(LENGTH PUGNARO_BAND_PICTURES PUGNARO_BAND_COUNT)
pugnaro_cxx_strings(PUGNARO_BAND_PICTURES_CXX ${PUGNARO_BAND_PICTURES})
pugnaro_cxx_strings(PUGNARO_SHARP_BAND_PICTURES_CXX ${PUGNARO_SHARP_BAND_PICTURES})
set(PUGNARO_ICONS_CXX)
foreach(size IN LISTS PUGNARO_ICON_SIZES)
    list(APPEND PUGNARO_ICONS_CXX "{${size}, \"${PUGNARO_ICON_FOLDER}/${size}.png\"}")
endforeach()
list(LENGTH PUGNARO_ICON_SIZES PUGNARO_ICON_COUNT)
set(WINDOW_ICONS ${PUGNARO_WINDOW_ICON_SIZES})
list(TRANSFORM WINDOW_ICONS PREPEND ${CMAKE_BINARY_DIR}/${PUGNARO_ICON_FOLDER}/)
list(TRANSFORM WINDOW_ICONS APPEND .png)
set(PUGNARO_WINDOW_ICONS_CXX ${PUGNARO_WINDOW_ICON_SIZES})
list(TRANSFORM PUGNARO_WINDOW_ICONS_CXX PREPEND :${PUGNARO_ICON_RESOURCE_PREFIX}/)
list(TRANSFORM PUGNARO_WINDOW_ICONS_CXX APPEND .png)
pugnaro_cxx_strings(PUGNARO_WINDOW_ICONS_CXX ${PUGNARO_WINDOW_ICONS_CXX})
list(LENGTH PUGNARO_WINDOW_ICON_SIZES PUGNARO_WINDOW_ICON_COUNT)
list(JOIN PUGNARO_ICONS_CXX ",\n    " PUGNARO_ICONS_CXX)

set(PUGNARO_GENERATED_INCLUDE_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${PROJECT_SOURCE_DIR}/src/files/game_files.h.in
    ${PUGNARO_GENERATED_INCLUDE_DIR}/game_files.h @ONLY)

# Builds pictures the build draws into a library as Qt resources, under prefix, named as they lie
# in folder of the build folder. artgen draws them in the top-level folder's game_data step,
# which only a dependency orders before the resources are compiled.
function(pugnaro_add_drawn_resources target name prefix folder)
    set_source_files_properties(${ARGN} PROPERTIES GENERATED TRUE)
    qt_add_resources(${target} ${name}
        PREFIX ${prefix}
        BASE ${CMAKE_BINARY_DIR}/${folder}
        FILES ${ARGN}
        OUTPUT_TARGETS resource_targets)
    foreach(built IN ITEMS ${target} ${resource_targets})
        add_dependencies(${built} game_data)
    endforeach()
endfunction()
