# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the game as a desktop application, and packs it as a Debian package with CPack.
include(GNUInstallDirs)

set(PUGNARO_SUMMARY "Punch a pictured singer, then patch him up")
set(PUGNARO_DESCRIPTION "A small game whose whole point is to punch a pictured singer. Each bout \
you shout a war cry, stop a bouncing distance meter and stop a cycling power counter; the harder \
the three add up, the worse the singer looks afterwards. Then you patch him up and go again.")
# The game reads its picture and sound folders from its working folder, so they stay together
# here.
set(PUGNARO_DATA_DIR ${CMAKE_INSTALL_DATADIR}/pugnaro)

install(TARGETS pugnaro RUNTIME DESTINATION bin)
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

# The desktop entry's Path= names the installed data folder, which only the install knows: the
# prefix may be given to cmake --install or set by CPack. So the entry is filled in then, in a
# folder of its own per prefix and DESTDIR, so that two installs at once cannot mix.
set(PUGNARO_DATA_PATH @PUGNARO_DATA_PATH@) # kept for the install to fill in
configure_file(packaging/desktop.in ${CMAKE_BINARY_DIR}/desktop.in @ONLY)
install(CODE "
    get_filename_component(prefix \"\${CMAKE_INSTALL_PREFIX}\" ABSOLUTE)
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
include(CPack)
