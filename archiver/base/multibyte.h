#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace zok {

// How the bytes of a name group into characters. Under a Shift_JIS (CP932) locale a lead
// byte 0x80-0x9F or 0xE0-0xFD starts a two-byte character; everywhere else a UTF-8
// sequence is one unit. The bytes inside a unit are never separators, letters or
// forbidden characters, and a unit is never split when a name is cut.
enum class NameEncoding { utf8, shift_jis };

// The encoding of the user's locale (LC_ALL, LC_CTYPE, LANG), determined once.
NameEncoding name_encoding();

// Number of bytes of the character that starts at text[i] (1 at its end or for a stray byte).
std::size_t char_length(std::string_view text, std::size_t i, NameEncoding encoding = name_encoding());

// Number of bytes of the well-formed character that starts at text[i]; 0 when the byte there
// begins none (a stray byte, a cut or malformed sequence).
std::size_t valid_char_length(std::string_view text, std::size_t i, NameEncoding encoding = name_encoding());

// Whether every byte of `text` is part of a well-formed character.
bool is_valid_text(std::string_view text, NameEncoding encoding = name_encoding());

// Columns a name takes on the terminal: a two-byte Shift_JIS character takes two, a UTF-8
// sequence one.
std::size_t display_width(std::string_view text, NameEncoding encoding = name_encoding());

// Turns every "\\", "/" and 0xFF separator byte into `to`; returns the position after the
// last one converted (the start of the file name), 0 when there is none.
std::size_t convert_separators(std::string& path, char to, NameEncoding encoding = name_encoding());

}  // namespace zok
