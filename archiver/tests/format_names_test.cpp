/*
 * Tests how names are split into characters under UTF-8 and Shift_JIS, and what follows from it
 * for separators and column widths. The encoding matters because the second byte of a Shift_JIS
 * character can equal a backslash, which must not be taken for a separator.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/multibyte.h"

namespace zok {
namespace {

// A sequence that is malformed or cut short counts as one byte, so a caller stepping through a
// name always moves on and does not swallow a following slash.
TEST(Multibyte, CharacterLengthByEncoding) {
    struct Case {
        const char* text;
        std::size_t at;
        NameEncoding encoding;
        std::size_t length;
    } cases[] = {
        {"A", 0, NameEncoding::utf8, 1},
        {"\xC3\xA4", 0, NameEncoding::utf8, 2},          // ä
        {"\xE8\xA1\xA8", 0, NameEncoding::utf8, 3},      // 表
        {"\xF0\x9F\x98\x80", 0, NameEncoding::utf8, 4},  // an emoji
        {"\xE8\xA1", 0, NameEncoding::utf8, 1},          // cut short
        {"\xC3/", 0, NameEncoding::utf8, 1},             // no continuation
        {"\xE0\x80\xAF", 0, NameEncoding::utf8, 1},      // overlong "/"
        {"\xED\xA0\x80", 0, NameEncoding::utf8, 1},      // a surrogate
        {"\xF4\x90\x80\x80", 0, NameEncoding::utf8, 1},  // beyond U+10FFFF
        {"\x95\x5C", 0, NameEncoding::shift_jis, 2},     // 表 in Shift_JIS
        {"\xE0\x40", 0, NameEncoding::shift_jis, 2},
        {"\xFD\x41", 0, NameEncoding::shift_jis, 2},
        {"\xB1\x5C", 0, NameEncoding::shift_jis, 1},  // half-width katakana
        {"\xFF/", 0, NameEncoding::shift_jis, 1},
        {"\x95", 0, NameEncoding::shift_jis, 1},  // lead byte at the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(char_length(c.text, c.at, c.encoding), c.length);
    }
}

// Backslash, slash and 0xFF are all separators. The path is changed in place, and the result is
// the index behind the last separator: 8 for a path that ends in one, leaving an empty name, and 0
// if there is none. The same bytes 95 5C 5C 58 hold one separator in Shift_JIS but two in UTF-8,
// where 95 stands alone.
TEST(Multibyte, SeparatorsInsideCharactersStay) {
    struct Case {
        std::string path;
        NameEncoding encoding;
        std::string converted;
        std::size_t name_start;
    } cases[] = {
        {"DIR\\SUB/FILE", NameEncoding::utf8, "DIR/SUB/FILE", 8},
        {"DIR\xFFSUB\xFF", NameEncoding::utf8, "DIR/SUB/", 8},
        {"FILE", NameEncoding::utf8, "FILE", 0},
        {"\x95\x5C\\X", NameEncoding::shift_jis, "\x95\x5C/X", 3},
        {"\x95\x5C\\X", NameEncoding::utf8, "\x95//X", 3},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.converted);
        EXPECT_EQ(convert_separators(c.path, '/', c.encoding), c.name_start);
        EXPECT_EQ(c.path, c.converted);
    }
}

// Width is counted in screen columns, not bytes: the two bytes of the UTF-8 letter take one
// column, while the Shift_JIS character takes two, so 2 + 4 = 6.
TEST(Multibyte, DisplayWidth) {
    EXPECT_EQ(display_width("README.TXT", NameEncoding::utf8), 10u);
    EXPECT_EQ(display_width("\xC3\xA4RGER.TXT", NameEncoding::utf8), 9u);
    EXPECT_EQ(display_width("\x95\x5C.TXT", NameEncoding::shift_jis), 6u);
}

}  // namespace
}  // namespace zok
