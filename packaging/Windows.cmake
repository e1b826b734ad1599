# The Windows installation and its installer velkor-VERSION-setup.exe
# (64-bit, made by NSIS): both programs with the Qt libraries, plugins and
# translations they load, the user guide and the copyright file, all in one
# folder; a start-menu entry for the program and one for the guide; station
# files (.lcp) opened by Velkor and shown with their own icon; an uninstaller
# that takes away all of it. `setup.exe /S` installs without a question,
# `/D=FOLDER` (last on the command line) chooses the folder.

install(TARGETS velkor velkor-cli RUNTIME DESTINATION .)

# Qt beside the programs, where Windows looks for DLLs first; qt.conf tells
# Qt where its plugins and translations are.
install(FILES $<TARGET_FILE:Qt6::Core> $<TARGET_FILE:Qt6::Gui> $<TARGET_FILE:Qt6::Widgets>
        DESTINATION .)
install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> DESTINATION plugins/platforms)
install(FILES $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin> DESTINATION plugins/styles)
set(VELKOR_QT_TRANSLATION "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_TRANSLATIONS}/qtbase_zh_CN.qm")
if(NOT EXISTS "${VELKOR_QT_TRANSLATION}")
  message(FATAL_ERROR "Qt's Chinese translation is missing: ${VELKOR_QT_TRANSLATION}")
endif()
install(FILES "${VELKOR_QT_TRANSLATION}" DESTINATION translations)
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/qt.conf
     "[Paths]\nPrefix = .\nPlugins = plugins\nTranslations = translations\n")
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/qt.conf DESTINATION .)
# Qt's libraries carry symbol tables the programs never use: stripped like
# the programs when the installer is made.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(dll Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll plugins/platforms/qwindows.dll
                plugins/styles/qwindowsvistastyle.dll)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded
                              \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${dll}\")
    endforeach()
  endif()")

install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/guide/ DESTINATION guide)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/copyright DESTINATION . RENAME copyright.txt)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/changelog DESTINATION . RENAME changelog.txt)

set(CPACK_GENERATOR NSIS)
set(CPACK_PACKAGE_FILE_NAME "velkor-${PROJECT_VERSION}-setup")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Velkor")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "Velkor")
set(CPACK_NSIS_PACKAGE_NAME "Velkor")
set(CPACK_NSIS_DISPLAY_NAME "Velkor ${PROJECT_VERSION}")
set(CPACK_NSIS_CONTACT "${VELKOR_CONTACT}")
# A 64-bit installer for a 64-bit program, into the 64-bit program folder.
set(CPACK_NSIS_DEFINES "  Target amd64-unicode")
set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_MUI_ICON "${CMAKE_CURRENT_SOURCE_DIR}/velkor.ico")
set(CPACK_NSIS_MUI_UNIICON "${CMAKE_CURRENT_SOURCE_DIR}/velkor.ico")
set(CPACK_NSIS_INSTALLED_ICON_NAME "velkor.exe")
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_RESOURCE_FILE_LICENSE "${CMAKE_CURRENT_BINARY_DIR}/copyright")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY ".")
set(CPACK_PACKAGE_EXECUTABLES "velkor;Velkor")

# The guide's own entry: the program opens it alone.
set(VELKOR_GUIDE_LINK "$SMPROGRAMS\\$STARTMENU_FOLDER\\Velkor 用户指南.lnk")
set(CPACK_NSIS_CREATE_ICONS_EXTRA
    "  CreateShortCut \"${VELKOR_GUIDE_LINK}\" \"$INSTDIR\\velkor.exe\" \"--guide\"")
set(CPACK_NSIS_DELETE_ICONS_EXTRA
    "  Delete \"$SMPROGRAMS\\$MUI_TEMP\\Velkor 用户指南.lnk\"")

# Station files: .lcp names the type Velkor.Station, which Velkor opens and
# which shows the program's second icon. The uninstaller takes the type
# away, and the extension's default only while it still names Velkor (another
# program may have taken it since).
set(VELKOR_CLASSES "Software\\Classes")
string(CONCAT CPACK_NSIS_EXTRA_INSTALL_COMMANDS
  "  WriteRegStr SHCTX \"${VELKOR_CLASSES}\\.lcp\" \"\" \"Velkor.Station\"\n"
  "  WriteRegStr SHCTX \"${VELKOR_CLASSES}\\.lcp\\OpenWithProgids\" \"Velkor.Station\" \"\"\n"
  "  WriteRegStr SHCTX \"${VELKOR_CLASSES}\\Velkor.Station\" \"\" \"Velkor 车站文件\"\n"
  "  WriteRegStr SHCTX \"${VELKOR_CLASSES}\\Velkor.Station\\DefaultIcon\" \"\" \"$INSTDIR\\velkor.exe,1\"\n"
  "  WriteRegStr SHCTX \"${VELKOR_CLASSES}\\Velkor.Station\\shell\\open\\command\" \"\" "
  "'\"$INSTDIR\\velkor.exe\" \"%1\"'\n"
  "  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'\n")
string(CONCAT CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS
  "  DeleteRegKey SHCTX \"${VELKOR_CLASSES}\\Velkor.Station\"\n"
  "  DeleteRegValue SHCTX \"${VELKOR_CLASSES}\\.lcp\\OpenWithProgids\" \"Velkor.Station\"\n"
  "  DeleteRegKey /ifempty SHCTX \"${VELKOR_CLASSES}\\.lcp\\OpenWithProgids\"\n"
  "  ReadRegStr $0 SHCTX \"${VELKOR_CLASSES}\\.lcp\" \"\"\n"
  "  StrCmp $0 \"Velkor.Station\" 0 +2\n"
  "  DeleteRegValue SHCTX \"${VELKOR_CLASSES}\\.lcp\" \"\"\n"
  "  DeleteRegKey /ifempty SHCTX \"${VELKOR_CLASSES}\\.lcp\"\n"
  "  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'\n"
  # The key that records the folder, and its publisher's key above it, which
  # the uninstaller would otherwise leave empty.
  "  DeleteRegKey SHCTX \"Software\\${CPACK_PACKAGE_VENDOR}\\${CPACK_PACKAGE_INSTALL_REGISTRY_KEY}\"\n"
  "  DeleteRegKey /ifempty SHCTX \"Software\\${CPACK_PACKAGE_VENDOR}\"\n")
