# Turns the stub's map file into a header of the image offsets of its layout_* labels.
# -DMAP=sfx_stub.map -DOUTPUT=sfx_stub_layout.h
set(origin 0x100)
file(STRINGS "${MAP}" lines REGEX " layout_[a-z_]+$")
set(constants "")
set(call_sites "")
foreach(line IN LISTS lines)
  if(line MATCHES "^ *([0-9A-F]+) +[0-9A-F]+ +layout_([a-z_]+)$")
    set(name ${CMAKE_MATCH_2})
    math(EXPR offset "0x${CMAKE_MATCH_1} - ${origin}" OUTPUT_FORMAT HEXADECIMAL)
    string(APPEND constants "inline constexpr std::size_t ${name} = ${offset};\n")
    if(name MATCHES "^call_")
      list(APPEND call_sites ${name})
    endif()
  endif()
endforeach()
list(LENGTH call_sites call_site_count)
list(JOIN call_sites ", " call_site_list)
file(WRITE "${OUTPUT}" "// Generated from the self-extractor stub's map file.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace zok {

extern const std::uint8_t sfx_stub_image[];
extern const std::size_t sfx_stub_image_size;

namespace sfx_stub_layout {
${constants}
// Calls into the large form's part; each becomes EB 01 00 in the small form.
inline constexpr std::array<std::size_t, ${call_site_count}> call_sites = {${call_site_list}};
}  // namespace sfx_stub_layout

}  // namespace zok
")
