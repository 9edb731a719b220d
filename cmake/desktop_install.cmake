# The desktop install: beside bin/vortelo and share/vortelo, what a Linux desktop looks for (the
# desktop entry, the icons in the hicolor sizes, the AppStream metainfo) and the package's
# documents; and the Debian package CPack builds of it all (scripts/package). Included from
# CMakeLists.txt after the game's own install rules.

set(VORTELO_APP_ID org.example.vortelo)
set(desktop_dir ${PROJECT_SOURCE_DIR}/desktop)
install(FILES ${desktop_dir}/${VORTELO_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${desktop_dir}/${VORTELO_APP_ID}.metainfo.xml DESTINATION share/metainfo)
# desktop/icons/hicolor is drawn by the icon generator (tools/icon_generator).
install(DIRECTORY ${desktop_dir}/icons/hicolor DESTINATION share/icons)

# The Debian documents: the copyright and the changelog, compressed as Debian keeps it (gzip -n,
# so the bytes do not depend on when it was built).
find_program(GZIP_PROGRAM gzip REQUIRED)
set(changelog_gz ${PROJECT_BINARY_DIR}/package/changelog.gz)
add_custom_command(
  OUTPUT ${changelog_gz}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/package
  COMMAND ${GZIP_PROGRAM} -n -9 -c ${desktop_dir}/debian/changelog > ${changelog_gz}
  DEPENDS ${desktop_dir}/debian/changelog
  VERBATIM)
set(manual_gz ${PROJECT_BINARY_DIR}/package/vortelo.6.gz)
add_custom_command(
  OUTPUT ${manual_gz}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/package
  COMMAND ${GZIP_PROGRAM} -n -9 -c ${desktop_dir}/vortelo.6 > ${manual_gz}
  DEPENDS ${desktop_dir}/vortelo.6
  VERBATIM)
add_custom_target(vortelo_changelog ALL DEPENDS ${changelog_gz} ${manual_gz})
install(FILES ${desktop_dir}/debian/copyright ${changelog_gz} DESTINATION share/doc/vortelo)
# The manual page (section 6, games).
install(FILES ${manual_gz} DESTINATION share/man/man6)

# A system install under /usr (the Debian package's) also puts the game where Debian keeps its
# games, /usr/games, as a link to the binary, which then finds its data as from /usr/bin.
install(CODE [[
  if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
    file(MAKE_DIRECTORY "$ENV{DESTDIR}/usr/games")
    file(CREATE_LINK ../bin/vortelo "$ENV{DESTDIR}/usr/games/vortelo" SYMBOLIC)
  endif()
]])

# The Debian package: `cpack -G DEB` in a build folder (scripts/package does it for the release
# build). Installed under /usr; the libraries it needs come from dpkg-shlibdeps, the font the
# texts are drawn with from its Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vortelo)
set(CPACK_PACKAGE_VENDOR "The Vortelo developers")
set(CPACK_PACKAGE_CONTACT "The Vortelo developers <support@vortelo.example.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "car racing game against three computer opponents")
# The long description's lines; CPack indents each by one space as Debian's control file has it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Vortelo is a single-player racing game: one car against three computer\n"
    "opponents over one to eight laps, on 21 levels in four stages, with a garage\n"
    "of eight cars with parts, upgrades and paint. It plays with the keyboard, a\n"
    "game controller or touch, in English or Chinese.")
string(REPLACE ";" "" CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_DEBIAN_PACKAGE_DESCRIPTION}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://vortelo.example.org/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-microhei")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
include(CPack)
