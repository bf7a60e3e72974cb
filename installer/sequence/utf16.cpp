/*
 * Converts UTF-8 bytes to UTF-16 by decoding one code point at a time and writing it as one unit
 * or a surrogate pair. The two functions share the position, which moves by at least one byte per
 * call, so the loop ends on broken input too.
 */
#include "utf16.h"

namespace inskit {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one character at `pos` and moves past it.
char32_t NextCharacter(std::string_view text, std::size_t& pos) {
    const auto lead = static_cast<unsigned char>(text[pos++]);
    int length = 0;
    char32_t value = 0;
    if (lead < 0x80) return lead;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 1;
        value = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 2;
        value = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 3;
        value = lead & 0x07u;
    } else {
        return kReplacement;
    }
    for (int i = 0; i < length; ++i) {
        // The byte that breaks a sequence stays unread and starts the next character: C3 41 gives
        // U+FFFD, then "A".
        if (pos >= text.size() || (static_cast<unsigned char>(text[pos]) & 0xC0) != 0x80) return kReplacement;
        value = value << 6 | (static_cast<unsigned char>(text[pos++]) & 0x3Fu);
    }
    // Two-byte overlong forms need no test here, since leads C0 and C1 were refused above.
    const bool overlong = (length == 2 && value < 0x800) || (length == 3 && value < 0x10000);
    if (overlong || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return kReplacement;
    return value;
}

}  // namespace

std::u16string Utf16Of(std::string_view utf8) {
    std::u16string text;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const char32_t c = NextCharacter(utf8, pos);
        if (c >= 0x10000) {
            // U+1F600 leaves 0xF600, split into 0x3D and 0x200: D83D DE00.
            text += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            text += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            text += static_cast<char16_t>(c);
        }
    }
    return text;
}

}  // namespace inskit
