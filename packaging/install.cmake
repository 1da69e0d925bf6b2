# Desktop integration and the Debian package. Included from the top-level
# CMakeLists.txt after the programs and the generated data are defined.

set(VERMIO_APP_ID "io.github.vermio.VermioMouse")
# Desktop sessions read autostart entries from $XDG_CONFIG_DIRS, /etc/xdg by
# default; GNUInstallDirs maps the /usr prefix's sysconfdir to /etc.
set(VERMIO_AUTOSTART_DIR "${CMAKE_INSTALL_FULL_SYSCONFDIR}/xdg/autostart"
    CACHE PATH "Where the autostart entry is installed")

set(pkg "${CMAKE_CURRENT_LIST_DIR}")
install(FILES "${pkg}/desktop/${VERMIO_APP_ID}.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${pkg}/desktop/vermio-mouse-autostart.desktop"
        DESTINATION "${VERMIO_AUTOSTART_DIR}" RENAME "${VERMIO_APP_ID}.desktop")
install(FILES "${pkg}/desktop/${VERMIO_APP_ID}.metainfo.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(FILES "${pkg}/icons/${VERMIO_APP_ID}.svg"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
install(FILES "${pkg}/man/vermio-mouse.1" "${pkg}/man/vermio-mousectl.1"
        DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")

# cpack -G DEB. Build the package from a tree configured with
# -DCMAKE_INSTALL_PREFIX=/usr so that the autostart entry lands in /etc/xdg.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "vermio-mouse")
set(CPACK_PACKAGE_VENDOR "Vermio mouse utility developers")
set(CPACK_PACKAGE_CONTACT "Vermio mouse utility developers <vermio-mouse@localhost>")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configuration utility for the Vermio USB R4 Gaming Mouse")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "A tray program that edits the configuration the mouse runs by itself (buttons,\n\
macros, DPI stages, report rate, lighting), keeps five profiles and a macro\n\
library, switches profiles by application and writes them into the mouse over\n\
its HID interface; plus vermio-mousectl, its command-line tool.")
# The install tree holds /etc as well as the prefix.
set(CPACK_SET_DESTDIR ON)
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Arial-compatible metrics for the skins' text.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2")
# The autostart entry lives in /etc: dpkg keeps a user's edits to it.
file(CONFIGURE OUTPUT "${CMAKE_BINARY_DIR}/packaging/conffiles"
     CONTENT "${VERMIO_AUTOSTART_DIR}/${VERMIO_APP_ID}.desktop\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    "${pkg}/debian/postinst;${pkg}/debian/postrm;${CMAKE_BINARY_DIR}/packaging/conffiles")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
