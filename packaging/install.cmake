# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the game as a desktop application, and packs it with CPack as two Debian packages:
# pugnaro, the game, and pugnaro-target, the target maker, which alone needs dlib and its model.
include(GNUInstallDirs)
# An install, and a package, take what is built: scripts/install.sh builds the programs and data
# it installs, not the tests and benchmarks besides.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

# The game's licence, as SPDX names it.
set(PUGNARO_LICENSE GPL-3.0-or-later)
set(PUGNARO_RELEASE_DATE 2026-12-14) # of this PROJECT_VERSION
set(PUGNARO_SUMMARY "Punch a pictured singer, then patch him up")
# In lines short enough for the package's description.
set(PUGNARO_DESCRIPTION "A small game whose whole point is to punch a pictured singer. Each bout
you shout a war cry, stop a bouncing distance meter and stop a cycling power
counter; the harder the three add up, the worse the singer looks afterwards.
Then you patch him up and go again.")

# Each file goes to one of two packages, by its install component: "game" (the package pugnaro)
# unless it says "maker" (pugnaro-target).
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME game)

install(TARGETS pugnaro RUNTIME DESTINATION ${PUGNARO_PROGRAM_DIR})
install(TARGETS pugnaro_sound LIBRARY DESTINATION ${PUGNARO_MODULE_DIR})
if(TARGET pugnaro-target)
    # Beside the game, which it names in the menu entries it writes.
    install(TARGETS pugnaro-target RUNTIME DESTINATION ${PUGNARO_PROGRAM_DIR} COMPONENT maker)
    # The game's menu entry offers the tool as an action where the build has it. The action runs
    # the game, which starts the tool, or says which package brings it where that is left out:
    # a menu entry cannot tell by itself whether an action's program is there.
    set(PUGNARO_DESKTOP_ACTIONS [=[Actions=new-target;

[Desktop Action new-target]
Name=New target from a photo…
Exec=@PUGNARO_PROGRAM_PATH@ --new-target]=])
else()
    set(PUGNARO_DESKTOP_ACTIONS "")
endif()
# The game's own pictures and sounds, never a player's that replaced them in the build folder.
foreach(file IN LISTS DRAWN_GAME_DATA)
    file(RELATIVE_PATH relative ${CMAKE_BINARY_DIR}/${PUGNARO_DRAWN_FOLDER} ${file})
    get_filename_component(folder ${relative} DIRECTORY)
    install(FILES ${file} DESTINATION ${PUGNARO_DATA_DIR}/${folder})
endforeach()

foreach(size IN LISTS ICON_SIZES)
    install(FILES ${CMAKE_BINARY_DIR}/${PUGNARO_ICON_FOLDER}/${size}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
        RENAME ${PUGNARO_APP_ID}.png)
endforeach()

# The README's picture of a bout, installed beside the game's other documents. Software centres
# show it from the metainfo, where AppStream takes a web address alone: where it is published.
install(FILES ${PROJECT_SOURCE_DIR}/docs/screenshot.png DESTINATION ${CMAKE_INSTALL_DOCDIR})
set(PUGNARO_SCREENSHOT_URL "https://example.org/pugnaro/screenshot.png")
configure_file(packaging/metainfo.xml.in ${CMAKE_BINARY_DIR}/${PUGNARO_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${PUGNARO_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The desktop entry's Exec= and Path= name the installed program and data folder, which only the
# install knows: the prefix may be given to cmake --install or set by CPack. So the entry is
# filled in then, in a folder of its own per prefix and DESTDIR, so that two installs at once
# cannot mix.
set(PUGNARO_PROGRAM_PATH @PUGNARO_PROGRAM_PATH@) # kept for the install to fill in
set(PUGNARO_DATA_PATH @PUGNARO_DATA_PATH@)
configure_file(packaging/desktop.in ${CMAKE_BINARY_DIR}/desktop.in @ONLY)
install(CODE "
    get_filename_component(prefix \"\${CMAKE_INSTALL_PREFIX}\" ABSOLUTE)
    set(PUGNARO_PROGRAM_PATH \"\${prefix}/${PUGNARO_PROGRAM_DIR}/$<TARGET_FILE_NAME:pugnaro>\")
    set(PUGNARO_DATA_PATH \"\${prefix}/${PUGNARO_DATA_DIR}\")
    string(MD5 stage \"\$ENV{DESTDIR}|\${prefix}\")
    set(stage \"${CMAKE_BINARY_DIR}/desktop-entries/\${stage}\")
    configure_file(\"${CMAKE_BINARY_DIR}/desktop.in\" \"\${stage}/${PUGNARO_APP_ID}.desktop\" @ONLY)
    file(INSTALL DESTINATION \"\${prefix}/${CMAKE_INSTALL_DATADIR}/applications\" TYPE FILE
        FILES \"\${stage}/${PUGNARO_APP_ID}.desktop\")
")

set(CPACK_PACKAGE_NAME pugnaro)
set(CPACK_PACKAGE_VENDOR "Pugnaro")
set(CPACK_PACKAGE_CONTACT "Pugnaro <${PUGNARO_CONTACT}>")
set(CPACK_PACKAGE_INSTALL_DIRECTORY pugnaro)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# One package for each install component. Each package's description starts with its own
# summary line, so the one summary CPack would put before both stays unset.
set(CPACK_DEB_COMPONENT_INSTALL ON)

set(CPACK_DEBIAN_GAME_PACKAGE_NAME pugnaro)
set(CPACK_DEBIAN_GAME_DESCRIPTION "${PUGNARO_SUMMARY}\n${PUGNARO_DESCRIPTION}")
# What dpkg-shlibdeps cannot see: the windows are sized for the metrics of the Liberation fonts.
# Qt's window system and JPEG plugins come with the libraries it does see.
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "fonts-liberation")
# On a Wayland desktop Qt's Wayland plugin makes the game a native window there, sharp on a
# scaled screen and named by its app id; without it the game still runs, through XWayland.
set(CPACK_DEBIAN_GAME_PACKAGE_RECOMMENDS "qt6-wayland")

if(TARGET pugnaro-target)
    # The maker is most of the weight: dlib, and its landmark model of 97 MB installed. A player who
    # never makes a target from a photo leaves it out; apt installs it with the game by default.
    string(APPEND CPACK_DEBIAN_GAME_PACKAGE_RECOMMENDS ", pugnaro-target")
    set(CPACK_DEBIAN_MAKER_PACKAGE_NAME pugnaro-target)
    set(CPACK_DEBIAN_MAKER_DESCRIPTION "Make a target for Pugnaro 2 from any photo
pugnaro-target turns a photo of anyone into a target for the game Pugnaro 2:
it finds the faces in the photo, fits the photo to the game's picture frame
and draws the singer's five levels of damage over the face chosen. Each target
gets a menu entry of its own that starts the game on it.")
    # The game of the same version, whose data folders and menu entries it writes for.
    set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
    set(CPACK_COMPONENT_MAKER_DEPENDS game)
    # It loads its face landmark model from libdlib-data, and reads WebP, TIFF and more through
    # Qt's extra image plugins.
    set(CPACK_DEBIAN_MAKER_PACKAGE_DEPENDS "libdlib-data, qt6-image-formats-plugins")
endif()

# A Debian package's copyright (machine-readable), changelog and manual page. The templates of
# the first two start with an SPDX comment line that neither format has room for.
function(pugnaro_configure_document template output)
    file(READ ${template} text)
    string(REGEX REPLACE "^#[^\n]*\n" "" text "${text}")
    file(CONFIGURE OUTPUT ${output} CONTENT "${text}" @ONLY)
endfunction()
string(SUBSTRING ${PUGNARO_RELEASE_DATE} 0 4 release_year)
set(PUGNARO_COPYRIGHT "${release_year} ${CPACK_PACKAGE_VENDOR}")
execute_process(COMMAND date -u -R -d ${PUGNARO_RELEASE_DATE}
    OUTPUT_VARIABLE PUGNARO_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
pugnaro_configure_document(packaging/copyright.in ${CMAKE_BINARY_DIR}/doc/copyright)
pugnaro_configure_document(packaging/changelog.in ${CMAKE_BINARY_DIR}/doc/changelog)
set(manual_pages pugnaro.6)
if(TARGET pugnaro-target)
    list(APPEND manual_pages pugnaro-target.6)
endif()
foreach(page IN LISTS manual_pages)
    configure_file(packaging/${page} ${CMAKE_BINARY_DIR}/doc/${page} @ONLY)
endforeach()
# Compressed without a name or date inside, as Debian's policy asks.
execute_process(COMMAND gzip -9nkf changelog ${manual_pages}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/doc COMMAND_ERROR_IS_FATAL ANY)
install(FILES ${CMAKE_BINARY_DIR}/doc/copyright ${CMAKE_BINARY_DIR}/doc/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_BINARY_DIR}/doc/pugnaro.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
if(TARGET pugnaro-target)
    # Every package has its copyright and changelog in a folder of its own name.
    install(FILES ${CMAKE_BINARY_DIR}/doc/copyright ${CMAKE_BINARY_DIR}/doc/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/pugnaro-target COMPONENT maker)
    install(FILES ${CMAKE_BINARY_DIR}/doc/pugnaro-target.6.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT maker)
endif()

include(CPack)
