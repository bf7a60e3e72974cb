/*
 * Escapes outside text for the terminal in one pass: each character is copied, doubled if it is a
 * backslash, or written in octal. The finished text is then measured, since escapes change its
 * width.
 */
#include "base/screen_name.h"

namespace zok {
namespace {

bool is_control(unsigned char c) { return c < 0x20 || c == 0x7F; }

// U+0080-U+009F, written in UTF-8 as 0xC2 followed by 0x80-0x9F.
bool is_c1_control(std::string_view character) {
    // A well-formed character led by 0xC2 ends in 0x80-0xBF, so the upper bound is enough; the
    // constructor tests for malformed bytes first.
    return character.size() == 2 && static_cast<unsigned char>(character[0]) == 0xC2 &&
           static_cast<unsigned char>(character[1]) <= 0x9F;
}

void append_octal(std::string& out, unsigned char c) {
    out += '\\';
    out += static_cast<char>('0' + (c >> 6));
    out += static_cast<char>('0' + (c >> 3 & 7));
    out += static_cast<char>('0' + (c & 7));
}

}  // namespace

ScreenName::ScreenName(std::string_view raw, NameEncoding encoding) {
    text_.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size();) {
        std::size_t length = valid_char_length(raw, i, encoding);
        // A malformed byte has length 0 but is taken as one byte, so the loop always moves on.
        std::string_view character = raw.substr(i, length == 0 ? 1 : length);
        auto first = static_cast<unsigned char>(character[0]);
        if (length == 0 || (length == 1 && is_control(first)) ||
            (encoding == NameEncoding::utf8 && is_c1_control(character))) {
            for (char c : character) append_octal(text_, static_cast<unsigned char>(c));
        } else if (length == 1 && first == '\\') {
            text_ += "\\\\";
        } else {
            text_ += character;
        }
        i += character.size();
    }
    width_ = display_width(text_, encoding);
}

ScreenName ScreenName::padded(std::size_t columns) const {
    ScreenName out = *this;
    if (width_ < columns) {
        // A name of 5 columns padded to 12 gains 7 blanks, so the new width is known without
        // measuring; a wider name is not cut.
        out.text_.append(columns - width_, ' ');
        out.width_ = columns;
    }
    return out;
}

}  // namespace zok
