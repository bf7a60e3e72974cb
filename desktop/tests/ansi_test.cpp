/*
 * Checks the conversions between bytes of code page 1252 and UTF-16, and from UTF-16 to UTF-8,
 * with fixed samples and with all 256 byte values.
 */
#include "ansi.h"

#include <gtest/gtest.h>

namespace desktop {
namespace {

std::u16string Decode(std::initializer_list<std::uint8_t> bytes) {
    const std::vector<std::uint8_t> v(bytes);
    return AnsiToUnicode(v);
}

TEST(Ansi, HighControlRangeFollowsCodePage1252) {
    EXPECT_EQ(Decode({0x80, 0x8A, 0x8C, 0x99, 0x9F}), u"\u20AC\u0160\u0152\u2122\u0178");
    // Unassigned bytes keep their C1 code, as Windows maps them.
    EXPECT_EQ(Decode({0x81, 0x8D, 0x8F, 0x90, 0x9D}), u"\u0081\u008D\u008F\u0090\u009D");
    EXPECT_EQ(Decode({'A', 0xE4, 0xFC, 0xDF, 0xFF}), u"A\u00E4\u00FC\u00DF\u00FF");
}

// The 256 bytes have to map to 256 different characters: two bytes sharing one could not both come
// back unchanged.
TEST(Ansi, EveryByteRoundTrips) {
    std::vector<std::uint8_t> all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<std::uint8_t>(b));
    const auto back = UnicodeToAnsi(AnsiToUnicode(all));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(std::vector<std::uint8_t>(back->begin(), back->end()), all);
}

// One character without a byte of its own makes the whole conversion yield nothing, though the
// rest of the text could be converted.
TEST(Ansi, CharacterOutsideTheCodePageIsRefused) { EXPECT_FALSE(UnicodeToAnsi(u"Zahnarzt \u263A").has_value()); }

TEST(Ansi, Utf8OfUmlautAndEuro) { EXPECT_EQ(ToUtf8(u"Ausf\u00FChren \u20AC"), "Ausf\xC3\xBChren \xE2\x82\xAC"); }

}  // namespace
}  // namespace desktop
