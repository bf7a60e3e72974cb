# Release builds of the archiver are optimised across its files at link time, where the
# toolchain can: the encoders' symbol routines and the search's steps are called from other
# files in every position's loop. Sanitizer and fuzz builds stay as they are.
include(CheckIPOSupported)
set(j8_archiver_link_time_optimisation OFF)
if(CMAKE_BUILD_TYPE STREQUAL "Release" AND NOT J8_SANITIZE AND NOT J8_FUZZ)
  check_ipo_supported(RESULT j8_archiver_link_time_optimisation LANGUAGES CXX)
endif()
