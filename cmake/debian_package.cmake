# The Debian package of htmlbatch, built with cpack (see the README's Install section). Its
# dependencies are those dpkg-shlibdeps finds in the installed programs, plus what the window needs
# that no program links: the CJK font its captions are drawn in, and Qt's translations, which give
# its standard buttons their Chinese texts.
set(HTMLBATCH_PACKAGE_MAINTAINER "htmlbatch maintainers <maintainers@htmlbatch.invalid>"
    CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME htmlbatch)
set(CPACK_PACKAGE_VENDOR htmlbatch)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "edit a whole folder of HTML pages in one batch")
set(CPACK_PACKAGE_DESCRIPTION "\
A desktop tool that converts every page of a folder that matches a pattern
into an output subfolder, line by line: it removes comments with their
content, trims and joins lines, restores commented-out text marked by a
keyword, inserts a text before or after an anchor, and replaces up to ten
texts. The sources are never changed, and each page keeps its own encoding
(UTF-8, UTF-16 or a legacy one such as Big5). The window speaks Traditional
Chinese. The command htmlbatch-cli does the same edits from scripts.")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${HTMLBATCH_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-microhei, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
