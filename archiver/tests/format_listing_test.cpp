/*
 * Tests the text that the listing prints, column by column, and the rounding behind its ratios.
 * Headers are made in memory without an archive, and listing sends them through list_head,
 * list_member and list_summary in that order while standard output is captured. The ListingTotals
 * object links the calls: it gathers the counts and sizes that the summary line prints.
 */
#include <gtest/gtest.h>

#include <string>

#include "format/listing.h"
#include "format_support.h"

namespace zok {
namespace {

using namespace zok::test;

const std::string head =
    "  Name          Original    Packed  Ratio   Date     Time   Attr Type  CRC\n"
    "--------------  --------  -------- ------ -------- -------- ---- ----- ----\n";
const std::string rule = "--------------  --------  -------- ------ -------- --------\n";

// Attribute, level and method keep the defaults of MemberHeader, which show as "a--w" and "-qz5-".
// For a name without a slash, npos + 1 wraps to 0 and name_part covers the whole name.
MemberHeader member(std::string name, std::uint32_t original, std::uint32_t packed, std::uint16_t crc) {
    MemberHeader header;
    header.full_name = std::move(name);
    header.name_part = header.full_name.rfind('/') + 1;
    header.original_size = original;
    header.packed_size = packed;
    header.file_crc = crc;
    header.time = march_1991;
    return header;
}

Settings with_switches(std::uint8_t x, std::uint8_t n) {
    Settings settings;
    settings.switches[Switch::x] = x;
    settings.switches[Switch::n] = n;
    return settings;
}

std::string listing(const std::vector<MemberHeader>& members, const Settings& settings) {
    testing::internal::CaptureStdout();
    ListingTotals totals;
    list_head(totals, settings);
    for (const MemberHeader& header : members) list_member(totals, header, settings, TimeZone{});
    // The summary gets a time one hour later, so 13:34:56 in the last line can only come from this
    // argument and not from a member.
    list_summary(totals, march_1991 + 3600, settings, TimeZone{});
    return testing::internal::GetCapturedStdout();
}

TEST(Listing, MemberLineAsInTheManual) {
    EXPECT_EQ(listing({member("README.TXT", 1234, 567, 0x1A2B)}, {}),
              head + "  README.TXT        1234       567  45.9% 91-03-21 12:34:56 a--w -qz5- 1A2B\n" + rule +
                  "     1 files        1234       567  45.9% 91-03-21 13:34:56\n");
}

// A plus sign marks a member with a directory, a header of level -1 has no CRC and shows
// asterisks, and a name too wide for its column pushes the figures to a second line. The total
// ratio comes from the summed sizes: 1150 / 2100 is 54.8%.
TEST(Listing, DirectoriesAttributesOldHeadersAndLongNames) {
    MemberHeader in_directory = member("SRC/MAIN.C", 100, 150, 0xBEEF);
    in_directory.attribute = 0x27;
    MemberHeader old = member("OLD.TXT", 0, 0, 0);
    old.level = -1;
    old.attribute = 0x01;
    MemberHeader long_name = member("DIR/A-LONG-FILE-NAME.TEXT", 2000, 1000, 0x0001);
    EXPECT_EQ(listing({in_directory, old, long_name}, {}),
              head +
                  "+ MAIN.C             100       150 150.0% 91-03-21 12:34:56 asho -qz5- BEEF\n"
                  "  OLD.TXT              0         0   0.0% 91-03-21 12:34:56 ---o -qz5- ****\n"
                  "+ A-LONG-FILE-NAME.TEXT\n"
                  "                    2000      1000  50.0% 91-03-21 12:34:56 a--w -qz5- 0001\n" +
                  rule + "     3 files        2100      1150  54.8% 91-03-21 13:34:56\n");
}

// With x the full path takes a line of its own even when it is short, and the plus sign goes.
TEST(Listing, FullNamesOnTheirOwnLineWithSwitchX) {
    EXPECT_EQ(listing({member("SRC/MAIN.C", 10, 5, 0x1234)}, with_switches(1, 0)),
              head +
                  "SRC/MAIN.C\n"
                  "                      10         5  50.0% 91-03-21 12:34:56 a--w -qz5- 1234\n" +
                  rule + "     1 files          10         5  50.0% 91-03-21 13:34:56\n");
}

// With n the head, the rule and the summary are left out too, so the output can be read as a bare
// list of names; x adds the directories.
TEST(Listing, NamesOnlyWithSwitchN) {
    std::vector<MemberHeader> members = {member("SRC/MAIN.C", 10, 5, 1), member("README", 1, 1, 2)};
    EXPECT_EQ(listing(members, with_switches(0, 1)), "MAIN.C\nREADME\n");
    EXPECT_EQ(listing(members, with_switches(1, 1)), "SRC/MAIN.C\nREADME\n");
}

TEST(Listing, NoMember) { EXPECT_EQ(listing({}, {}), head + "  no file\n"); }

// The result is numerator / denominator times 10 to the power of digits, so 2 gives percent and 3
// per mille. A zero denominator gives 0. In the case of 1585, 1295364754 / 1000 is cut to 1295364,
// and 2052505254 divided by that is 1584 with a remainder just over half. In the last case 999 /
// 1000 is cut to 0, so the result is 0.
TEST(ScaledRatio, RoundsHalfUpWithoutOverflow) {
    struct Case {
        std::uint32_t numerator, denominator;
        unsigned digits;
        std::uint32_t expected;
    } cases[] = {
        {1, 3, 2, 33},
        {2, 3, 2, 67},
        {5, 0, 3, 0},
        {0, 0, 3, 0},
        {567, 1234, 3, 459},
        {1234, 567, 3, 2176},
        {1, 2000, 3, 1},  // 0.5 per mille rounds up
        // large numerators: the denominator is divided instead, losing precision (exactly 1584)
        {2052505254, 1295364754, 3, 1585},
        {0xFFFFFFFF, 0xFFFFFFFF, 3, 1000},
        {0xFFFFFFFF, 999, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.numerator << "/" << c.denominator);
        EXPECT_EQ(scaled_ratio(c.numerator, c.denominator, c.digits), c.expected);
    }
}

}  // namespace
}  // namespace zok
