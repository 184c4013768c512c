# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the game as a desktop application, and packs it as a Debian package with CPack.
include(GNUInstallDirs)

# The game's licence, as SPDX names it.
set(PUGNARO_LICENSE GPL-3.0-or-later)
set(PUGNARO_RELEASE_DATE 2026-12-14) # of this PROJECT_VERSION
set(PUGNARO_SUMMARY "Punch a pictured singer, then patch him up")
# In lines short enough for the package's description.
set(PUGNARO_DESCRIPTION "A small game whose whole point is to punch a pictured singer. Each bout
you shout a war cry, stop a bouncing distance meter and stop a cycling power
counter; the harder the three add up, the worse the singer looks afterwards.
Then you patch him up and go again.")
# The game reads its picture and sound folders from its working folder, so they stay together
# here.
set(PUGNARO_DATA_DIR ${CMAKE_INSTALL_DATADIR}/pugnaro)

# Debian's folder for the programs of games. It is not on every PATH (root's, for one), so the
# desktop entry names the program in full.
set(PUGNARO_PROGRAM_DIR games)
install(TARGETS pugnaro RUNTIME DESTINATION ${PUGNARO_PROGRAM_DIR})
install(TARGETS pugnaro_sound LIBRARY DESTINATION ${PUGNARO_MODULE_DIR})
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
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PUGNARO_SUMMARY}")
set(CPACK_PACKAGE_DESCRIPTION "${PUGNARO_DESCRIPTION}")
set(CPACK_PACKAGE_INSTALL_DIRECTORY pugnaro)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What dpkg-shlibdeps cannot see: the layout was drawn for the metrics of the Liberation fonts.
# Qt's window system and JPEG plugins come with the libraries it does see.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation")
set(CPACK_STRIP_FILES ON)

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
configure_file(packaging/pugnaro.6 ${CMAKE_BINARY_DIR}/doc/pugnaro.6 @ONLY)
# Compressed without a name or date inside, as Debian's policy asks.
execute_process(COMMAND gzip -9nkf changelog pugnaro.6 WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/doc
    COMMAND_ERROR_IS_FATAL ANY)
install(FILES ${CMAKE_BINARY_DIR}/doc/copyright ${CMAKE_BINARY_DIR}/doc/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_BINARY_DIR}/doc/pugnaro.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

include(CPack)
