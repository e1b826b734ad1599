# The Linux installation and the Debian package: both programs, the desktop
# entry, the icon, the MIME type of station files, the man pages of both
# programs, the user guide, the changelog and the copyright file.
include(GNUInstallDirs)

install(TARGETS velkor velkor-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES velkor.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES velkor.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES velkor-station.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)

# The man pages are written from the programs' own --help texts.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(VELKOR_MAN_PAGE ${CMAKE_CURRENT_BINARY_DIR}/velkor-cli.1)
add_custom_command(
  OUTPUT ${VELKOR_MAN_PAGE}.gz
  COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/man-page.py $<TARGET_FILE:velkor-cli>
          ${PROJECT_VERSION} ${VELKOR_MAN_PAGE}
  COMMAND gzip -9nf ${VELKOR_MAN_PAGE}
  DEPENDS velkor-cli ${CMAKE_CURRENT_SOURCE_DIR}/man-page.py
  COMMENT "Writing the man page of velkor-cli")
set(VELKOR_DESKTOP_MAN_PAGE ${CMAKE_CURRENT_BINARY_DIR}/velkor.1)
add_custom_command(
  OUTPUT ${VELKOR_DESKTOP_MAN_PAGE}.gz
  COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/man-page.py $<TARGET_FILE:velkor>
          ${PROJECT_VERSION} ${VELKOR_DESKTOP_MAN_PAGE}
  COMMAND gzip -9nf ${VELKOR_DESKTOP_MAN_PAGE}
  DEPENDS velkor ${CMAKE_CURRENT_SOURCE_DIR}/man-page.py
  COMMENT "Writing the man page of velkor")
# Debian keeps a native package's changelog compressed, without a date in
# the compressed file, so that two builds give the same bytes.
set(VELKOR_CHANGELOG ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
add_custom_command(
  OUTPUT ${VELKOR_CHANGELOG}
  COMMAND gzip -9nc ${CMAKE_CURRENT_BINARY_DIR}/changelog > ${VELKOR_CHANGELOG}
  DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog
  COMMENT "Compressing the changelog")
add_custom_target(velkor_man_page ALL
                  DEPENDS ${VELKOR_MAN_PAGE}.gz ${VELKOR_DESKTOP_MAN_PAGE}.gz ${VELKOR_CHANGELOG})
install(FILES ${VELKOR_MAN_PAGE}.gz ${VELKOR_DESKTOP_MAN_PAGE}.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The user guide, as the program shows it, the changelog and the copyright
# file.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/guide/ DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/velkor/guide)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/copyright ${VELKOR_CHANGELOG}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/velkor)

set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own dialogs and buttons speak the desktop's language through Qt's
# translations.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-microhei | fonts-noto-cjk, qt6-translations-l10n")
set(CPACK_GENERATOR DEB)
