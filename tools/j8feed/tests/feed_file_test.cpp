/*
 * Checks the reader, the escaping and the block layout on texts held in memory. Good input is
 * compared field by field, bad input by the start of its error message, and the block by its bytes
 * at computed offsets.
 */
#include "feed_file.h"

#include <gtest/gtest.h>

#include <sstream>

namespace j8feed {
namespace {

// The fixed file name is what the expected messages below begin with.
std::variant<std::vector<Appointment>, FeedError> Read(const std::string& text) {
    std::istringstream in(text);
    return ReadFeed(in, "heute.txt");
}

TEST(ReadFeed, KindsTimesAndTextInCodePage1252) {
    // Covers a blank line, a CR LF end, a one-digit hour and a last line that stops right after
    // its kind.
    const auto feed = Read(
        "07:05 W Zahnarzt\n\n18:30 A /usr/bin/xclock -digital\r\n9:00 WA both\n23:59 - Caf\xC3\xA9 \xE2\x82\xAC\n0:00 "
        "W\n");
    ASSERT_TRUE(std::holds_alternative<std::vector<Appointment>>(feed));
    const auto& a = std::get<std::vector<Appointment>>(feed);
    ASSERT_EQ(a.size(), 5u);
    EXPECT_EQ(a[0].kind, 1);
    EXPECT_EQ(a[0].hour, 7);
    EXPECT_EQ(a[0].minute, 5);
    EXPECT_EQ(a[0].ansiText, "Zahnarzt");
    EXPECT_EQ(a[1].kind, 2);
    EXPECT_EQ(a[1].ansiText, "/usr/bin/xclock -digital");
    EXPECT_EQ(a[2].kind, 3);
    EXPECT_EQ(a[3].kind, 0);
    // Two and three UTF-8 bytes become one byte each: é is E9 and the euro sign 80.
    EXPECT_EQ(a[3].ansiText, "Caf\xE9 \x80");
    EXPECT_EQ(a[4].ansiText, "");
}

TEST(ReadFeed, BadLinesNameFileAndLine) {
    // Each pair is an input and the start of its message. The first has a good line before the bad
    // one, to show that lines count from 1 and that one bad line fails the whole feed.
    const std::pair<std::string, std::string> cases[] = {
        {"07:05 W ok\n24:00 W x\n", "heute.txt:2: bad time '24:00'"},
        {"7:60 W x\n", "heute.txt:1: bad time '7:60'"},
        {"0705 W x\n", "heute.txt:1: bad time '0705'"},
        {"07:05\n", "heute.txt:1: kind missing"},
        {"07:05 X text\n", "heute.txt:1: bad kind 'X'"},
        {"07:05 W " + std::string(256, 'x') + "\n", "heute.txt:1: text longer than 255"},
        {"07:05 W smile \xE2\x98\xBA\n", "heute.txt:1: text has characters outside code page 1252"},
        {"07:05 W broken \xC3\n", "heute.txt:1: text has characters outside code page 1252"},
    };
    for (const auto& [text, start] : cases) {
        const auto feed = Read(text);
        ASSERT_TRUE(std::holds_alternative<FeedError>(feed)) << text;
        // rfind with position 0 can match only at the start, so 0 means that the message begins
        // with the expected text; what follows is left open.
        EXPECT_EQ(std::get<FeedError>(feed).message.rfind(start, 0), 0u) << std::get<FeedError>(feed).message;
    }
}

// Bytes that would drive the terminal, or that are no character, are written
// as octal escapes; valid characters stay as they are.
TEST(ReadFeed, BadBytesOfABadLineAreEscapedInTheMessage) {
    // In the second case C3 A4 is a valid ä and stays, while C3 before 7F is no character, so both
    // bytes are escaped. In the third, a surrogate and a value beyond U+10FFFF are escaped byte by
    // byte.
    const std::pair<std::string, std::string> cases[] = {
        {"\xFF\x1B[2J W x\n", "heute.txt:1: bad time '\\377\\033[2J'"},
        {"07:05 \xC3\xA4\xC3\x7F\\ x\n", "heute.txt:1: bad kind '\xC3\xA4\\303\\177\\\\'"},
        {"07:05 \xED\xA0\x80\xF4\x90\x80\x80 x\n", "heute.txt:1: bad kind '\\355\\240\\200\\364\\220\\200\\200'"},
    };
    for (const auto& [text, start] : cases) {
        const auto feed = Read(text);
        ASSERT_TRUE(std::holds_alternative<FeedError>(feed)) << text;
        EXPECT_EQ(std::get<FeedError>(feed).message.rfind(start, 0), 0u) << std::get<FeedError>(feed).message;
    }
    // The tab becomes \011, and the euro sign cut off after two bytes becomes two escapes.
    EXPECT_EQ(Shown("h\xC3\xBCte\t\xE2\x82\xAC\xE2\x82"), "h\xC3\xBCte\\011\xE2\x82\xAC\\342\\202");
}

TEST(BuildBlock, RecordsOf260BytesTheLastMarked) {
    const auto block = BuildBlock({{1, 7, 5, "Zahnarzt"}, {2, 18, 30, std::string(255, 'y')}});
    ASSERT_EQ(block.size(), 520u);
    // 13 bytes are the five of the header and the eight letters of the text.
    const std::vector<std::uint8_t> first(block.begin(), block.begin() + 13);
    EXPECT_EQ(first, (std::vector<std::uint8_t>{0, 1, 7, 5, 8, 'Z', 'a', 'h', 'n', 'a', 'r', 'z', 't'}));
    EXPECT_EQ(block[260], 1);
    // The second record starts at 260, so its length is at 260 + 4 and its last text byte at 260 +
    // 5 + 254 = 519.
    EXPECT_EQ(block[264], 255);
    EXPECT_EQ(block[519], 'y');
}

}  // namespace
}  // namespace j8feed
