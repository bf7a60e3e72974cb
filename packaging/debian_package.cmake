# The Debian package: cpack -G DEB, run in the build directory.
set(CPACK_PACKAGE_NAME j8)
set(CPACK_PACKAGE_VENDOR "J8 developers")
set(CPACK_PACKAGE_CONTACT "J8 developers <j8@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "LZH archiver zok, alarm clock and installer of the J8 calendar")
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "zok creates, updates, lists, tests and extracts LZH archives and turns them"
  "into self-extracting DOS programs; zok-trailer makes archives that zok"
  "reports as authentic. The alarm clock alrm (Wecker) rings or starts a"
  "program at each of today's appointments, which j8feed hands to it. The"
  "installer inskit installs the package from its distribution disks.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# inskit writes its menu entries and opens texts with the xdg tools; self-extracting
# programs run in DOSBox.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xdg-utils)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS dosbox)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
include(CPack)
