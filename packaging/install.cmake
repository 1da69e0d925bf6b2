# Desktop integration and the packages. Included from the top-level
# CMakeLists.txt after the programs and the generated data are defined.
#
# Every path below is relative to the prefix given at install time, and the
# programs find their data from their own location, so one build installs
# under any prefix (`cmake --install BUILD --prefix DIR`) and packages for
# /usr whatever prefix it was configured with.

set(VERMIO_APP_ID "io.github.vermio.VermioMouse")
set(VERMIO_MAINTAINER "Vermio mouse utility developers <vermio-mouse@vermio.github.io>")
set(pkg "${CMAKE_CURRENT_LIST_DIR}")

install(FILES "${pkg}/desktop/${VERMIO_APP_ID}.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${pkg}/desktop/${VERMIO_APP_ID}.metainfo.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(FILES "${pkg}/icons/${VERMIO_APP_ID}.svg"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
# The introspection data of the program's D-Bus interface, where D-Bus tools
# and bindings look for it.
install(FILES "${pkg}/dbus/${VERMIO_APP_ID}.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/dbus-1/interfaces")

# Desktop sessions read autostart entries from $XDG_CONFIG_DIRS, /etc/xdg by
# default. The folder follows the prefix of the install, not of the build:
# /etc/xdg/autostart for /usr (and so in both packages), <prefix>/etc/xdg/autostart
# otherwise. file(INSTALL) puts $DESTDIR in front and records the manifest.
install(CODE "
  string(REGEX REPLACE \"/+$\" \"\" vermio_prefix \"\${CMAKE_INSTALL_PREFIX}\")
  if(vermio_prefix STREQUAL \"/usr\" OR vermio_prefix STREQUAL \"\")
    set(vermio_autostart_dir \"/etc/xdg/autostart\")
  else()
    set(vermio_autostart_dir \"\${vermio_prefix}/etc/xdg/autostart\")
  endif()
  file(INSTALL DESTINATION \"\${vermio_autostart_dir}\" TYPE FILE
       RENAME \"${VERMIO_APP_ID}.desktop\"
       FILES \"${pkg}/desktop/vermio-mouse-autostart.desktop\")")

# Some skin images are the same bytes under several names (the message
# dialogs share their mask, for one): keep one copy, hard-linked under each name.
install(CODE [[
  file(GLOB vermio_skin_images "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/share/vermio-mouse/skins/*")
  list(SORT vermio_skin_images)
  foreach(image IN LISTS vermio_skin_images)
    file(SHA256 "${image}" digest)
    if(DEFINED vermio_first_${digest})
      file(REMOVE "${image}")
      file(CREATE_LINK "${vermio_first_${digest}}" "${image}")
    else()
      set(vermio_first_${digest} "${image}")
    endif()
  endforeach()
]])

# Manual pages and the Debian changelog are shipped compressed, as the
# distributions do (-n: no name or time stamp, so the same text gives the
# same bytes).
function(vermio_gzip source output)
  add_custom_command(
    OUTPUT "${output}"
    COMMAND sh -c "gzip -9nc \"$0\" > \"$1\"" "${source}" "${output}"
    DEPENDS "${source}"
    COMMENT "Compressing ${source}"
    VERBATIM)
endfunction()

set(man_outputs)
foreach(page vermio-mouse vermio-mousectl vermio-skinview)
  vermio_gzip("${pkg}/man/${page}.1" "${CMAKE_BINARY_DIR}/man/${page}.1.gz")
  list(APPEND man_outputs "${CMAKE_BINARY_DIR}/man/${page}.1.gz")
endforeach()
file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/man")
add_custom_target(vermio_man_pages ALL DEPENDS ${man_outputs})
install(FILES ${man_outputs} DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")

# What only one package format carries. Left out of a plain install;
# cpack_formats.cmake adds each to its own package.
set(changelog_gz "${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz")
vermio_gzip("${pkg}/debian/changelog" "${changelog_gz}")
add_custom_target(vermio_debian_changelog ALL DEPENDS "${changelog_gz}")
install(FILES "${pkg}/debian/copyright" "${changelog_gz}"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/vermio-mouse" COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES "${pkg}/debian/lintian-overrides" RENAME vermio-mouse
        DESTINATION "${CMAKE_INSTALL_DATADIR}/lintian/overrides" COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES "${PROJECT_SOURCE_DIR}/LICENSE"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/licenses/vermio-mouse" COMPONENT rpm EXCLUDE_FROM_ALL)

# ---- CPack: cpack -G DEB and cpack -G RPM; scripts/package.sh runs both.
set(CPACK_GENERATOR "DEB")
set(CPACK_PROJECT_CONFIG_FILE "${pkg}/cpack_formats.cmake")
set(CPACK_PACKAGE_NAME "vermio-mouse")
set(CPACK_PACKAGE_VENDOR "Vermio mouse utility developers")
set(CPACK_PACKAGE_CONTACT "${VERMIO_MAINTAINER}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configuration utility for the Vermio USB R4 Gaming Mouse")
set(CPACK_PACKAGE_DESCRIPTION
    "A tray program that edits the configuration the mouse runs by itself (buttons,
macros, DPI stages, report rate, lighting), keeps five profiles and a macro
library, switches profiles by application and writes them into the mouse over
its HID interface; plus vermio-mousectl, its command-line tool.")
# Both packages install into /usr, whatever prefix the build was configured
# with; the autostart entry then goes to /etc/xdg/autostart (see above).
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_PACKAGE_RELOCATABLE OFF)
set(CPACK_STRIP_FILES ON)
set(VERMIO_PACKAGE_RELEASE 1)

# Debian: vermio-mouse_1.0.0-1_amd64.deb.
set(CPACK_DEBIAN_PACKAGE_RELEASE "${VERMIO_PACKAGE_RELEASE}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# The libraries come from dpkg-shlibdeps. libqt6gui6 only recommends the
# platform plugins: without the X11 one the tray program cannot start on X11,
# and without the Wayland one it runs in a Wayland session through XWayland,
# unshaped for the compositor and blind to the Wayland clients.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The dialogs' hints to GNOME's compositor reach Qt's Wayland connection
# through a private Qt interface, which holds only for the Qt release the
# program was built against.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, qt6-wayland, qt6-base-abi (= ${Qt6Gui_VERSION})")
# The skins' text is laid out for Arial's metrics, which the Liberation fonts
# have.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2")
# The autostart entry lives in /etc: dpkg keeps a user's edits to it.
file(CONFIGURE OUTPUT "${CMAKE_BINARY_DIR}/packaging/conffiles"
     CONTENT "/etc/xdg/autostart/${VERMIO_APP_ID}.desktop\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    "${pkg}/debian/postinst;${pkg}/debian/postrm;${CMAKE_BINARY_DIR}/packaging/conffiles")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# RPM: vermio-mouse-1.0.0-1.x86_64.rpm. Its requirements are rpmbuild's own
# (the shared libraries the programs link) and Qt's Wayland plugin; the weak
# one names the fonts. Both as Fedora and openSUSE call them.
set(CPACK_RPM_PACKAGE_RELEASE "${VERMIO_PACKAGE_RELEASE}")
set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
set(CPACK_RPM_PACKAGE_SUMMARY "Configuration utility for the Vermio USB R4 Gaming Mouse")
set(CPACK_RPM_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_RPM_PACKAGE_LICENSE "GPL-3.0-or-later")
set(CPACK_RPM_PACKAGE_GROUP "Hardware/Other")
set(CPACK_RPM_PACKAGE_AUTOREQ yes)
set(CPACK_RPM_PACKAGE_AUTOPROV yes)
# CPack has no setting for the Packager and Recommends tags; these lines go
# into the spec file's header as they are.
set(CPACK_RPM_SPEC_MORE_DEFINE "%define packager ${VERMIO_MAINTAINER}
Requires: (qt6-qtwayland or qt6-wayland)
Recommends: (liberation-sans-fonts or liberation-fonts)")
set(CPACK_RPM_POST_INSTALL_SCRIPT_FILE "${pkg}/rpm/post")
set(CPACK_RPM_POST_UNINSTALL_SCRIPT_FILE "${pkg}/rpm/postun")
set(CPACK_RPM_CHANGELOG_FILE "${pkg}/rpm/changelog")
set(CPACK_RPM_USER_FILELIST
    "%config(noreplace) /etc/xdg/autostart/${VERMIO_APP_ID}.desktop"
    "%license /usr/share/licenses/vermio-mouse/LICENSE")
# Folders that other packages own; the package owns only its own folders.
set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION
    /etc/xdg /etc/xdg/autostart /usr/lib/udev /usr/lib/udev/rules.d
    /usr/share/applications /usr/share/metainfo /usr/share/licenses
    /usr/share/man /usr/share/man/man1 /usr/share/icons /usr/share/icons/hicolor)
foreach(size 16 22 24 32 48 64 128 256 scalable)
  if(size STREQUAL "scalable")
    set(dir "/usr/share/icons/hicolor/scalable")
  else()
    set(dir "/usr/share/icons/hicolor/${size}x${size}")
  endif()
  list(APPEND CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION "${dir}" "${dir}/apps")
endforeach()

# The changelogs' latest entries name the version being packaged.
foreach(changelog debian/changelog rpm/changelog)
  file(STRINGS "${pkg}/${changelog}" first LIMIT_COUNT 1)
  if(NOT first MATCHES "[ (]${CPACK_PACKAGE_VERSION}-${VERMIO_PACKAGE_RELEASE}([) ]|$)")
    message(FATAL_ERROR "packaging/${changelog} does not start with version "
                        "${CPACK_PACKAGE_VERSION}-${VERMIO_PACKAGE_RELEASE}: ${first}")
  endif()
endforeach()
include(CPack)
