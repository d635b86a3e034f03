# Installing and packaging Haul, by the freedesktop conventions:
#   <prefix>/games/haul                                the game (finds its assets relative to itself)
#   <prefix>/share/haul/                               scenes, levels, sprites, sounds, resources, the tour
#   <prefix>/share/applications/ID.desktop             the menu entry (ID: HAUL_APP_ID)
#   <prefix>/share/metainfo/ID.metainfo.xml            AppStream metadata
#   <prefix>/share/icons/hicolor/NxN/apps/haul.png     the icon, drawn from the game's sprites
#   <prefix>/share/icons/hicolor/scalable/apps/haul.svg  the icon at any size
#   <prefix>/share/haul/screenshots/                   the screenshots the AppStream metadata lists
#   <prefix>/share/man/man6/haul.6.gz                  the manual
#   <prefix>/share/doc/haul/                           README, copyright, the runner's and the replays' manuals
# `cpack -G DEB` in the build folder makes the .deb, its Depends computed by dpkg-shlibdeps.
# The test install/run (install/run.sh) installs into a temporary DESTDIR and plays the tour
# with the installed binary from /, with the source tree out of its reach.

set(HAUL_APP_ID "org.haul.Haul" CACHE STRING "The reverse-DNS id of the desktop entry and the AppStream component")
set(HAUL_PROJECT_LICENSE "LicenseRef-proprietary" CACHE STRING "SPDX expression of the game's licence, for AppStream")
set(HAUL_HOMEPAGE_URL "https://haul.example.org/" CACHE STRING "The game's homepage, for AppStream")
set(HAUL_SCREENSHOT_BASE_URL "${HAUL_HOMEPAGE_URL}screenshots/" CACHE STRING
  "Where the published copies of the installed screenshots (share/haul/screenshots) are, for AppStream")
set(HAUL_RELEASE_DATE "2026-12-25")

set(HAUL_DIST ${CMAKE_SOURCE_DIR}/dist)
configure_file(${HAUL_DIST}/haul.metainfo.xml.in ${CMAKE_BINARY_DIR}/dist/${HAUL_APP_ID}.metainfo.xml @ONLY)
configure_file(${HAUL_DIST}/haul.6.in ${CMAKE_BINARY_DIR}/dist/haul.6 @ONLY)

# The icon at every size of the hicolor theme, drawn by tools/icongen from the sprites.
add_executable(haul_icongen ${CMAKE_SOURCE_DIR}/tools/icongen/main.cpp
  ${CMAKE_SOURCE_DIR}/src/runtime/render/Painter.cpp ${CMAKE_SOURCE_DIR}/src/runtime/render/Spans.cpp
  ${CMAKE_SOURCE_DIR}/src/runtime/render/Canvas.cpp ${CMAKE_SOURCE_DIR}/src/runtime/render/DrawList.cpp)
target_include_directories(haul_icongen PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(haul_icongen PRIVATE PNG::PNG)
set(HAUL_ICON_SIZES 16 22 24 32 48 64 128 256 512)
set(HAUL_ICONS)
foreach(size ${HAUL_ICON_SIZES})
  list(APPEND HAUL_ICONS ${CMAKE_BINARY_DIR}/icons/hicolor/${size}x${size}/apps/haul.png)
endforeach()
add_custom_command(OUTPUT ${HAUL_ICONS}
  COMMAND haul_icongen ${CMAKE_SOURCE_DIR}/assets/sprites ${CMAKE_BINARY_DIR}/icons
  DEPENDS haul_icongen ${CMAKE_SOURCE_DIR}/assets/sprites/background.png ${CMAKE_SOURCE_DIR}/assets/sprites/truck.png
  COMMENT "Drawing the icons")
add_custom_target(haul_icons ALL DEPENDS ${HAUL_ICONS})

# The manual, compressed as Debian keeps manuals (-n: the same bytes on every build).
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/dist/haul.6.gz
  COMMAND gzip -9nkf ${CMAKE_BINARY_DIR}/dist/haul.6
  DEPENDS ${CMAKE_BINARY_DIR}/dist/haul.6 COMMENT "Compressing the manual")
add_custom_target(haul_manual ALL DEPENDS ${CMAKE_BINARY_DIR}/dist/haul.6.gz)
# The package's changelog, as Debian keeps it beside the copyright.
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/dist/changelog.gz
  COMMAND gzip -9nc ${HAUL_DIST}/changelog > ${CMAKE_BINARY_DIR}/dist/changelog.gz
  DEPENDS ${HAUL_DIST}/changelog COMMENT "Compressing the changelog")
add_custom_target(haul_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/dist/changelog.gz)

if(HAUL_STRIP_ON_INSTALL)
  # A build without a build type installs stripped, as `cmake --install --strip` would.
  install(CODE "set(CMAKE_INSTALL_DO_STRIP TRUE)")
endif()
install(TARGETS haul RUNTIME DESTINATION ${HAUL_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${HAUL_INSTALL_ASSETDIR}
  PATTERN "README.md" EXCLUDE)
install(FILES ${HAUL_DIST}/haul.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications RENAME ${HAUL_APP_ID}.desktop)
install(FILES ${CMAKE_BINARY_DIR}/dist/${HAUL_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${HAUL_DIST}/haul.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# The screenshots of the metadata, under the names it gives them.
install(FILES ${CMAKE_SOURCE_DIR}/docs/screenshot.png DESTINATION ${HAUL_INSTALL_ASSETDIR}/screenshots RENAME level.png)
install(FILES ${CMAKE_SOURCE_DIR}/docs/screens/levels-1280x720.png DESTINATION ${HAUL_INSTALL_ASSETDIR}/screenshots
  RENAME levels.png)
install(FILES ${CMAKE_SOURCE_DIR}/docs/screens/shop-tanker-1280x720.png DESTINATION ${HAUL_INSTALL_ASSETDIR}/screenshots
  RENAME shop.png)
install(FILES ${CMAKE_BINARY_DIR}/dist/haul.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${HAUL_DIST}/copyright ${CMAKE_SOURCE_DIR}/docs/runner.md
  ${CMAKE_SOURCE_DIR}/docs/replays.md ${CMAKE_BINARY_DIR}/dist/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The .deb.
set(CPACK_PACKAGE_NAME haul)
set(CPACK_PACKAGE_VENDOR "Haul")
set(CPACK_PACKAGE_CONTACT "Haul maintainers <maintainers@users.noreply.c-seed-6b95b60c.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "driving game of trucks, trailers and delivery missions")
# The extended description, in lines Debian's tools keep under 80 columns.
set(CPACK_PACKAGE_DESCRIPTION "Haul is a single-player driving game: trucks and cars through numbered\n\
missions (fuel, trailers, cargo, passengers, parking) in two modes of twenty\n\
levels each, with coins, rewards, a vehicle shop and a daily reward.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the game loads or reads at run time rather than links: the fonts of its labels, the
# time zone database, the certificates of the daily reward's HTTPS time.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, tzdata, ca-certificates")
set(CPACK_GENERATOR DEB)
include(CPack)

# Installs into a temporary DESTDIR and runs the installed game from /.
add_test(NAME install/run
  COMMAND ${CMAKE_SOURCE_DIR}/tests/install/run.sh ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR} ${HAUL_APP_ID})
set_tests_properties(install/run PROPERTIES TIMEOUT 240 LABELS install)
