#pragma once
#include <cstddef>
#include <string_view>

namespace zok {

// How many bytes the character starting at s[i] takes. On a Shift_JIS (CP932) locale a byte
// 0x80-0x9F or 0xE0-0xFD begins a two-byte character; otherwise a UTF-8 sequence is the unit.
// Never runs past the end of s.
std::size_t char_length(std::string_view s, std::size_t i);

// For tests: force the double-byte rule on or off instead of taking it from the locale.
void set_double_byte_locale(bool on);

}  // namespace zok
