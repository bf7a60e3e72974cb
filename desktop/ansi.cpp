/*
 * Converts single-byte text in the Windows-1252 layout to UTF-16 and back, and UTF-16 to UTF-8.
 * One mapping from byte to character serves both directions: decoding applies it, encoding
 * searches it.
 */
#include "ansi.h"

#include <array>

namespace desktop {
namespace {

// 0x80-0x9F; the five unassigned bytes keep their C1 control code, as Windows maps them.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Outside the table a byte is its own code point: 0xE9 gives U+00E9, while 0x80 gives U+20AC.
char16_t AnsiChar(std::uint8_t byte) {
    if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80];
    return byte;
}

}  // namespace

std::u16string AnsiToUnicode(std::span<const std::uint8_t> ansi) {
    std::u16string text;
    text.reserve(ansi.size());
    for (std::uint8_t byte : ansi) text.push_back(AnsiChar(byte));
    return text;
}

// One character without a byte fails the whole text, surrogates included. No two bytes share a
// character, so the first match is the only one.
std::optional<std::string> UnicodeToAnsi(std::u16string_view text) {
    std::string ansi;
    for (char16_t c : text) {
        bool found = false;
        for (unsigned byte = 0; byte <= 0xFF && !found; ++byte) {
            if (AnsiChar(static_cast<std::uint8_t>(byte)) == c) {
                ansi.push_back(static_cast<char>(byte));
                found = true;
            }
        }
        if (!found) return std::nullopt;
    }
    return ansi;
}

std::string ToUtf8(std::u16string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. A surrogate without its
            // partner skips this and takes the three-byte form below.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            // U+20AC becomes E2 82 AC: the top 4 bits, then twice 6 bits.
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

}  // namespace desktop
