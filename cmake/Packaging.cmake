# The Debian package: `cpack -G DEB` in a release build directory gives one
# package with the programs, the manual pages, the library's headers, its
# CMake package and pkg-config file, and the bash completion.
set(CPACK_PACKAGE_NAME mosslet)
set(CPACK_PACKAGE_VENDOR "the Mosslet developers")
set(CPACK_PACKAGE_CONTACT "the Mosslet developers <developers@mosslet.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "raster picture to RIPscrip converter and RIP output library")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
# The summary above is the first line; CPack indents these paragraphs.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "mosslet turns a PCX, BMP, ICO, PNG, GIF, JPEG, WebP or TIFF picture into a
RIPscrip file, the vector script that bulletin-board terminals replay to
paint a 16-colour EGA screen. rip2png replays a RIP file to a PNG picture, so
that the result can be looked at (for example in a terminal with chafa).

The package also holds the RIP output library (MegaNum numbers, command
classifier, RIP file writer and an encoder for 52 RIP commands) as a static
C++20 library with its headers, a CMake package and a pkg-config file.")
# The dependencies come from the programs' shared libraries. Release programs
# link the C++ runtime and the image libraries statically, which leaves glibc.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "bash-completion, chafa")

# A source package (cpack --config CPackSourceConfig.cmake) leaves out the
# build trees and the repository.
set(CPACK_SOURCE_IGNORE_FILES "/build/" "/[.]git" "/[.]cache/")

include(CPack)
