#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace desktop {

// Windows ANSI texts (code page 1252) to and from the program's Unicode text.
std::u16string AnsiToUnicode(std::span<const std::uint8_t> ansi);
// Nothing when a character has no place in code page 1252.
std::optional<std::string> UnicodeToAnsi(std::u16string_view text);

std::string ToUtf8(std::u16string_view text);

}  // namespace desktop
