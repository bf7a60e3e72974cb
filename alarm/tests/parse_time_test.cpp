/*
 * Checks ParseTime with a table of inputs, each paired with the hour and minute it must yield, or
 * with -1 where it must yield nothing. One loop runs the whole table.
 */
#include "parse_time.h"

#include <gtest/gtest.h>

namespace alrm {
namespace {

struct Case {
    std::u16string text;
    int hour, minute;  // -1: fails
};

TEST(ParseTime, ExamplesAndDigitsOnly) {
    const Case cases[] = {
        {u"7:30", 7, 30},
        {u"07:30", 7, 30},
        {u"7.30", 7, 30},
        {u"7 30", 7, 30},
        {u"7h30", 7, 30},
        {u"7:5", 7, 5},
        {u"0:00", 0, 0},
        {u"23:59", 23, 59},
        {u"x7:30", 7, 30},
        {u"7::30", 7, 30},
        {u"24:00", -1, -1},
        {u"7:60", -1, -1},
        {u"7:", -1, -1},
        {u"7:30x", -1, -1},
        {u"7:3 0", -1, -1},
        {u"", -1, -1},
        {u"ab", -1, -1},
        // Digits only: the last digit is the minute.
        {u"07", 0, 7},
        {u"7", -1, -1},
        {u"0730", -1, -1},
        {u"235", 23, 5},
        {u"00000", 0, 0},
    };
    for (const Case& c : cases) {
        const auto time = ParseTime(c.text);
        // The table holds ASCII only, so each UTF-16 unit fits a char and the message shows the
        // input unchanged.
        const std::string shown(c.text.begin(), c.text.end());
        if (c.hour < 0) {
            EXPECT_FALSE(time.has_value()) << shown;
        } else {
            // Ends the test on an empty result, since the next lines dereference it.
            ASSERT_TRUE(time.has_value()) << shown;
            EXPECT_EQ(time->hour, c.hour) << shown;
            EXPECT_EQ(time->minute, c.minute) << shown;
        }
    }
}

}  // namespace
}  // namespace alrm
