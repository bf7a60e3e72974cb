/*
 * Checks how ScreenName turns a raw file name into text fit for a terminal: control bytes and
 * bytes invalid in the given encoding become octal escapes, a backslash is doubled, and the width
 * counts the columns of the result.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/screen_name.h"

namespace zok {
namespace {

TEST(ScreenName, EscapesWhatCouldDriveTheTerminal) {
    struct Case {
        std::string raw;
        NameEncoding encoding;
        std::string shown;
        // Columns rather than bytes: the six bytes of \xC3\xA4rger take 5 columns, while an escape
        // such as \033 takes 4.
        std::size_t width;
    } cases[] = {
        {"README.TXT", NameEncoding::utf8, "README.TXT", 10},
        {"x\x1B]0;pwned\a\x1B[2J.txt", NameEncoding::utf8, "x\\033]0;pwned\\007\\033[2J.txt", 28},
        {std::string("a\0b", 3), NameEncoding::utf8, "a\\000b", 6},
        {"tab\there\x7F", NameEncoding::utf8, "tab\\011here\\177", 15},
        {"C:\\DOS", NameEncoding::utf8, "C:\\\\DOS", 7},
        {"\xC3\xA4rger", NameEncoding::utf8, "\xC3\xA4rger", 5},  // valid UTF-8 stays
        {"\x8E"
         "NDERN",
         NameEncoding::utf8, "\\216NDERN", 9},  // a stray byte
        {"\xC2\x9B"
         "2J",
         NameEncoding::utf8, "\\302\\2332J", 10},                       // the C1 control CSI
        {"\xE8\xA1", NameEncoding::utf8, "\\350\\241", 8},              // cut short
        {"\x95\x5C.TXT", NameEncoding::shift_jis, "\x95\x5C.TXT", 6},   // a Shift_JIS character
        {"\x95\x1B[2J", NameEncoding::shift_jis, "\\225\\033[2J", 11},  // no trail byte
        {"\xB1\\", NameEncoding::shift_jis, "\xB1\\\\", 3},             // katakana, then "\"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        ScreenName name(c.raw, c.encoding);
        EXPECT_EQ(name.text(), c.shown);
        EXPECT_EQ(name.width(), c.width);
    }
}

TEST(ScreenName, PadsByColumns) {
    // The name fills 5 columns with 6 bytes, so 3 spaces bring it to 8.
    EXPECT_EQ(ScreenName("\xC3\xA4.TXT", NameEncoding::utf8).padded(8).text(), "\xC3\xA4.TXT   ");
    EXPECT_EQ(ScreenName("\x1B", NameEncoding::utf8).padded(6).text(), "\\033  ");
    // A name wider than the field stays whole.
    EXPECT_EQ(ScreenName("LONGER.NAME", NameEncoding::utf8).padded(4).text(), "LONGER.NAME");
}

}  // namespace
}  // namespace zok
