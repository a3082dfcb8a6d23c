# The Debian package: `cpack -G DEB` in the build folder writes dorrimal_VERSION_ARCH.deb with
# everything `cmake --install` installs, under /usr. Library dependencies come from
# dpkg-shlibdeps; the fonts the pages are designed with are named here, as no library link
# shows them.
set(CPACK_PACKAGE_NAME dorrimal)
set(CPACK_PACKAGE_VENDOR "Velmora")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "designer of printable calendar pages")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Velmora Dorrimal lays out calendar pages: month grids in three layouts with weekend, holiday\n"
  "and today colours, texts, pictures, shapes and a page background. Projects and templates,\n"
  "a holiday list, printing at true size and BMP or JPEG export. English and German.")
set(CPACK_PACKAGE_CONTACT "Velmora Dorrimal developers <dorrimal@velmora.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# "Arial" in every page is drawn with Liberation Sans 2, whose metrics (and pixels) the layout is
# made for; the older Liberation fonts draw differently.
# Qt's own dialogs and key names speak the chosen language only with Qt's translations.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, fontconfig, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "shared-mime-info, desktop-file-utils")

include(CPack)
