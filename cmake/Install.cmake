# Installing Tarvelin as a desktop program and packaging it for Debian.
#
#   bin/tarvelin                      the executable
#   share/tarvelin/                   the program's folder: Help, Media, Data, pictures
#   share/applications/               the desktop entry
#   share/icons/hicolor/              the program's and the data file's icons
#   share/mime/packages/              the Gridwell data file type
#   share/metainfo/                   the AppStream description
#
# The executable finds its folder relative to itself (ProgramFolder.cpp), so an
# installed tree still works after its prefix is moved.
include(GNUInstallDirs)

# Installing and packaging take what the build made and never start a build of
# their own (cpack would otherwise walk every target of the tree first); build,
# then install or package. `make package` still builds first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(TARVELIN_DESKTOP_ID org.example.tarvelin)
set(TARVELIN_PROGRAM_FOLDER_DIR ${CMAKE_INSTALL_DATADIR}/tarvelin)
set(TARVELIN_ICON_SIZES 16 22 24 32 48 64 128 256)

file(RELATIVE_PATH TARVELIN_PROGRAM_FOLDER_FROM_BIN
     ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/tarvelin)
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/app/shell/ProgramFolder.cpp PROPERTIES
  COMPILE_DEFINITIONS "TARVELIN_PROGRAM_FOLDER_FROM_BIN=\"${TARVELIN_PROGRAM_FOLDER_FROM_BIN}\""
  SKIP_PRECOMPILE_HEADERS ON)

# The window icon of every window, embedded so that it never depends on the folder.
set(_icon_pngs)
foreach(size ${TARVELIN_ICON_SIZES})
  list(APPEND _icon_pngs ${CMAKE_SOURCE_DIR}/packaging/icons/hicolor/${size}x${size}/apps/tarvelin.png)
endforeach()
qt_add_resources(tarvelin_app tarvelin_icons PREFIX /icons
  BASE ${CMAKE_SOURCE_DIR}/packaging/icons FILES ${_icon_pngs})

configure_file(${CMAKE_SOURCE_DIR}/packaging/${TARVELIN_DESKTOP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/packaging/${TARVELIN_DESKTOP_ID}.metainfo.xml @ONLY)

install(TARGETS tarvelin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/ DESTINATION ${TARVELIN_PROGRAM_FOLDER_DIR}
        PATTERN .gitkeep EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${TARVELIN_DESKTOP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${TARVELIN_DESKTOP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/mime/tarvelin.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/packaging/icons/hicolor
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/icons/tarvelin.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/icons/application-x-gridwell-data.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/mimetypes)

# cpack -G DEB: the Qt libraries' packages come from dpkg-shlibdeps; the fonts with
# the metrics of "Courier New" and the sound playback plugins are named by hand.
set(CPACK_PACKAGE_NAME tarvelin)
set(CPACK_PACKAGE_VENDOR "The Tarvelin developers")
set(CPACK_PACKAGE_CONTACT "The Tarvelin developers <tarvelin@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Statistics calculator for students and researchers")
set(CPACK_PACKAGE_DESCRIPTION "Summary statistics, classical statistical tests from summary figures or typed data, \
a data grid with a data dictionary, transformations and analysis procedures, a running Output Log and a \
pop-up calculator.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://tarvelin.example.org/")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gstreamer1.0-plugins-good, hicolor-icon-theme")
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
include(CPack)
