# The Debian package (cpack -G DEB): the programs and plug-ins under /usr/lib/chimeplan with links
# in /usr/bin, desktop launchers and icons, an autostart entry to copy by hand and a systemd user
# unit to enable by hand.
#
# The operator's data is not in the package. It lives in /var/lib/chimeplan (setup/pz.ini, db/,
# ls/mdb.mdb, ls/music/), made by the postinst for whatever is missing, and the run directory
# reaches it through symbolic links the package ships. An upgrade replaces programs and links,
# never the data; "apt-get purge" deletes it.

set(CHIMEPLAN_DATA_DIR "/var/lib/chimeplan" CACHE STRING
    "Where the packaged system keeps the operator's settings and databases")

# quickcue, like chimeplan, finds its folder from its own executable, which a link resolves.
file(RELATIVE_PATH quickcue_link_target /${CMAKE_INSTALL_BINDIR}
     /${CHIMEPLAN_INSTALL_DIR}/ls/quickcue)
install(CODE "
  set(bindir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  file(MAKE_DIRECTORY \"\${bindir}\")
  file(CREATE_LINK \"${quickcue_link_target}\" \"\${bindir}/quickcue\" SYMBOLIC)")

install(FILES packaging/chimeplan.desktop packaging/quickcue.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# Not active by itself: README.md tells how to switch it on for the operator's account.
install(FILES packaging/chimeplan-autostart.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/chimeplan)
# The scheduler as a service of the operator's account (chimeplan --service); also not active by
# itself: the operator enables it with systemctl --user.
# It starts the program through the link in the installation's own bin folder.
configure_file(packaging/chimeplan.service.in chimeplan.service @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/chimeplan.service DESTINATION lib/systemd/user)

# The links into the data folder, only in the package (component "datalinks"; a plain
# "cmake --install" lays out real files instead, component "rundata").
set(links
  "setup/pz.ini setup/pz.ini"
  "db db"
  "ls/mdb.mdb ls/mdb.mdb"
  "ls/music ls/music")
foreach(link IN LISTS links)
  separate_arguments(parts UNIX_COMMAND "${link}")
  list(GET parts 0 from)
  list(GET parts 1 to)
  install(CODE "
    set(path \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CHIMEPLAN_INSTALL_DIR}/${from}\")
    get_filename_component(folder \"\${path}\" DIRECTORY)
    file(MAKE_DIRECTORY \"\${folder}\")
    file(CREATE_LINK \"${CHIMEPLAN_DATA_DIR}/${to}\" \"\${path}\" SYMBOLIC)"
    COMPONENT datalinks EXCLUDE_FROM_ALL)
endforeach()

set(CHIMEPLAN_PACKAGE_MAINTAINER "chimeplan developers <dev@chimeplan.invalid>" CACHE STRING
    "Maintainer of the Debian package: a name and a mail address that reaches a person")
set(CHIMEPLAN_DEB_RELEASE 1)
set(CHIMEPLAN_DEB_VERSION "${PROJECT_VERSION}-${CHIMEPLAN_DEB_RELEASE}")

# The package's copyright file and its changelog (compressed as Debian wants it: -9, no name or
# time stamp, so the same sources give the same file).
install(FILES packaging/debian/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/chimeplan)
configure_file(packaging/debian/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog.Debian @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz
  COMMAND gzip -9nkf changelog.Debian
  DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.Debian
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/packaging
  COMMENT "Compressing the package's changelog")
add_custom_target(debian_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz)
install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/chimeplan)

set(CPACK_PACKAGE_NAME chimeplan)
set(CPACK_PACKAGE_VENDOR "chimeplan")
set(CPACK_PACKAGE_CONTACT "${CHIMEPLAN_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CHIMEPLAN_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "School timetable player: bells, music and announcements on time")
set(CPACK_PACKAGE_DESCRIPTION
    "chimeplan plays a school's bells, music and announcements by a weekly
timetable with seasons and a rainy-day list; quickcue plays stored clips on
demand. Settings and databases live in /var/lib/chimeplan, writable by the
group chimeplan.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY chimeplan)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

# One package of the components below; "rundata" (the data files themselves) stays out.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL Unspecified datalinks)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${CHIMEPLAN_DEB_RELEASE})
# The libraries (Qt 6 Widgets, SQLite, libical, libmpg123, libout123, libebur128, libsystemd,
# the C++ runtime) come from dpkg-shlibdeps; mpg123 brings libout123's output modules (pulse,
# alsa), passwd brings groupadd.
# Without a Chinese font every text of the windows is boxes, and without Qt's translations its
# own buttons and file chooser are in English.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "mpg123, passwd, qt6-translations-l10n, fonts-noto-cjk | fonts-wqy-microhei | fonts-wqy-zenhei")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${PROJECT_SOURCE_DIR}/packaging/debian/postinst
    ${PROJECT_SOURCE_DIR}/packaging/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
