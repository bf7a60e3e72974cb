/*
 * Checks how bytes become records (ReadAppointmentBlock), how a record becomes a list line
 * (FormatLine) and how time, kinds and command are read back out of such a line. The block tests
 * build their input with Record and Block, then cut it or overwrite bytes to reach the edge cases.
 */
#include "appointment_record.h"
#include "line_rules.h"
#include "logic_fixture.h"

namespace alrm::testing {
namespace {

struct FormatCase {
    std::uint8_t kind, hour, minute;
    std::string text;
    std::u16string line;
};

TEST(FormatLine, TimeKindWordsAndText) {
    const FormatCase cases[] = {
        {1, 7, 5, "Zahnarzt", u"07:05 Wecken Zahnarzt"},
        {2, 18, 30, "/usr/bin/prog -x", u"18:30 Ausführen /usr/bin/prog -x"},
        {3, 0, 0, "both", u"00:00 Wecken Ausführen both"},
        {0, 12, 9, "neither", u"12:09 neither"},
        {0xFC, 12, 9, "other bits", u"12:09 other bits"},
        {1, 9, 59, "", u"09:59 Wecken "},
        // Out of range: shown as given, values above 99 as 99 to keep the time five characters wide.
        {1, 25, 75, "late", u"25:75 Wecken late"},
        {1, 200, 255, "far", u"99:99 Wecken far"},
        // Code page 1252, its 0x80-0x9F range included.
        {1, 8, 0, "Caf\xE9 \x80 \x8A\x9F \x81", u"08:00 Wecken Café € ŠŸ \u0081"},
    };
    for (const FormatCase& c : cases) {
        const auto records = ReadAppointmentBlock(Record(1, c.kind, c.hour, c.minute, c.text));
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(FormatLine(records[0]), c.line) << c.text;
    }
}

TEST(ReadAppointmentBlock, StopsAtTheRecordMarkedLast) {
    // The mark is 7 here, not the 1 used elsewhere, and must still end the reading before the
    // third record.
    const auto block = Block({Record(0, 1, 9, 0, "a"), Record(7, 1, 8, 0, "b"), Record(0, 1, 7, 0, "never")});
    const auto records = ReadAppointmentBlock(block);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].text, u"b");
}

TEST(ReadAppointmentBlock, WithoutLastFlagReadsToTheEndAndDropsACutRecord) {
    auto block = Block({Record(0, 1, 9, 0, "a"), Record(0, 1, 8, 0, "b"), Record(1, 1, 7, 0, "cut")});
    // Leaves two whole records of 260 bytes and 100 bytes of the third.
    block.resize(2 * 260 + 100);
    const auto records = ReadAppointmentBlock(block);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].text, u"a");
    EXPECT_EQ(records[1].text, u"b");
    // One byte short of a record, so nothing is read.
    EXPECT_TRUE(ReadAppointmentBlock(std::vector<std::uint8_t>(259, 1)).empty());
}

TEST(ReadAppointmentBlock, TextEndsAtItsLengthOrAZeroByte) {
    auto record = Record(1, 1, 9, 0, std::string(255, 'x'));
    EXPECT_EQ(ReadAppointmentBlock(record)[0].text.size(), 255u);
    // Byte 4 holds the length and the text starts at byte 5, so 255 characters fill the 260 bytes
    // exactly.
    record[4] = 3;
    EXPECT_EQ(ReadAppointmentBlock(record)[0].text, u"xxx");
    // Byte 6 is the second character: the zero there wins over the length 3 and leaves one x.
    record[6] = 0;
    EXPECT_EQ(ReadAppointmentBlock(record)[0].text, u"x");
}

struct TimeCase {
    std::u16string line;
    std::uint16_t value;
};

// A part that does not parse counts as 0 and leaves the other intact, so " 7:05" gives 0:05.
// Values out of range, as in 25:75, pass through.
TEST(LineRules, TimeOfALineFromItsFirstFiveCharacters) {
    const TimeCase cases[] = {
        {u"07:05 Wecken Zahnarzt", At(7, 5)},
        {u"23:59 x", At(23, 59)},
        {u"25:75 Wecken late", At(25, 75)},
        {u"ab:05 x", At(0, 5)},
        {u"07:x5 x", At(7, 0)},
        {u" 7:05", At(0, 5)},
        {u"07", At(7, 0)},
        {u"", 0},
    };
    for (const TimeCase& c : cases) EXPECT_EQ(LineTime(c.line), c.value) << desktop::ToUtf8(c.line);
}

// The search is case-sensitive and also looks into the command, so Wecken.sh makes a run line an
// alarm line too. The command starts one character after the word, even if that is a dash.
TEST(LineRules, KindsAndCommandAreFoundAnywhereInTheLine) {
    EXPECT_TRUE(IsAlarmLine(u"07:05 Ausführen Wecken.sh"));
    EXPECT_FALSE(IsAlarmLine(u"07:05 Ausführen wecken.sh"));
    EXPECT_TRUE(IsRunLine(u"07:05 Wecken Ausführen"));
    EXPECT_EQ(CommandOfLine(u"07:05 Wecken Ausführen /bin/prog arg"), u"/bin/prog arg");
    EXPECT_EQ(CommandOfLine(u"07:05 Wecken Ausführen"), u"");
    EXPECT_EQ(CommandOfLine(u"07:05 Wecken Ausführen "), u"");
    EXPECT_EQ(CommandOfLine(u"07:05 Ausführen-x"), u"x");
}

}  // namespace
}  // namespace alrm::testing
