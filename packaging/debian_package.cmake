# The Debian packages zok and j8, one from each install component: cpack -G DEB, run in the
# build directory.
set(CPACK_PACKAGE_NAME j8)
set(CPACK_PACKAGE_VENDOR "J8 developers")
set(CPACK_PACKAGE_CONTACT "J8 developers <j8@example.org>")
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${packages})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_ZOK_PACKAGE_NAME zok)
string(JOIN "\n" CPACK_DEBIAN_ZOK_DESCRIPTION
  "LZH archiver of the J8 calendar package"
  "zok creates, updates, lists, tests and extracts LZH archives and turns them"
  "into self-extracting DOS programs. zok-trailer makes archives that zok"
  "reports as authentic, as the distribution disks of the J8 package are.")
# Self-extracting programs run in DOSBox.
set(CPACK_DEBIAN_ZOK_PACKAGE_SUGGESTS dosbox)

set(CPACK_DEBIAN_J8_PACKAGE_NAME j8)
string(JOIN "\n" CPACK_DEBIAN_J8_DESCRIPTION
  "alarm clock and installer of the J8 calendar package"
  "The alarm clock alrm (Wecker) rings or starts a program at each of today's"
  "appointments, which j8feed hands to it in place of the calendar program."
  "The installer inskit installs the package from its distribution disks,"
  "unpacking it with zok.")
set(CPACK_DEBIAN_J8_PACKAGE_DEPENDS "zok (= ${PROJECT_VERSION})")
# inskit writes its menu entries and opens texts with the xdg tools.
set(CPACK_DEBIAN_J8_PACKAGE_RECOMMENDS xdg-utils)

# Every file in the packages carries the release date, so that two runs on one commit,
# from any checkout, give the same bytes.
# Days since 1970-01-01 of the release date (proleptic Gregorian calendar, years counted
# from March so that the leap day ends them), as seconds.
string(REGEX MATCH "^([0-9]+)-0?([0-9]+)-0?([0-9]+)$" release_date ${J8_RELEASE_DATE})
set(year ${CMAKE_MATCH_1})
set(month ${CMAKE_MATCH_2})
set(day ${CMAKE_MATCH_3})
if(month LESS_EQUAL 2)
  math(EXPR year "${year} - 1")
  math(EXPR month_from_march "${month} + 9")
else()
  math(EXPR month_from_march "${month} - 3")
endif()
math(EXPR era "${year} / 400")
math(EXPR year_of_era "${year} - ${era} * 400")
math(EXPR day_of_year "(153 * ${month_from_march} + 2) / 5 + ${day} - 1")
math(EXPR day_of_era "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
math(EXPR J8_SOURCE_DATE_EPOCH "(${era} * 146097 + ${day_of_era} - 719468) * 86400")
configure_file(cpack_project_config.cmake.in ${CMAKE_CURRENT_BINARY_DIR}/cpack_project_config.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_BINARY_DIR}/cpack_project_config.cmake)
include(CPack)
