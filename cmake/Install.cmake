# `cmake --install BUILD --prefix DIR` gives a tree that runs from any folder: bin/brawl and
# bin/savefile find their assets in share/brawl/assets through their own location. `cpack -G DEB`
# (run in the build folder) packs the same tree for /usr, with a desktop entry and an icon.
include(GNUInstallDirs)
install(TARGETS brawl savefile RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY "${CMAKE_SOURCE_DIR}/assets/" DESTINATION ${CMAKE_INSTALL_DATADIR}/brawl/assets
        PATTERN "*.py" EXCLUDE PATTERN "__pycache__" EXCLUDE)
install(FILES "${CMAKE_SOURCE_DIR}/app/brawl.desktop" DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES "${CMAKE_SOURCE_DIR}/app/brawl.png" DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)

set(CPACK_PACKAGE_NAME brawl)
set(CPACK_PACKAGE_VERSION 1.0.0)
set(CPACK_PACKAGE_CONTACT "Brawl developers <brawl@example.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "A single-player 3D physics brawl game")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON) # the libraries' packages, found by dpkg-shlibdeps
include(CPack)
