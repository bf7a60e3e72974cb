#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zok {

// Where in `text` the pattern's match ended, or none. No backtracking: "*" takes everything up
// to the next ".", "/" or the end, "+" up to the next "/" or the end. A name part "*.*" is
// every name, as "+" is.
std::optional<std::size_t> match_wildcard(std::string_view pattern, std::string_view text, bool ignore_case);

// The pattern matches all of `text`.
bool selects_fully(std::string_view pattern, std::string_view text, bool ignore_case);

// The text after the last "/", else after the first ":", else all of it.
std::size_t name_part_of(std::string_view path);

// "\\", "/" and 0xFF become "/" (whole characters only).
std::string to_slashes(std::string_view path);

// Upper-cases the letters a-z of whole single-byte characters.
std::string upper_cased(std::string_view text);

}  // namespace zok
