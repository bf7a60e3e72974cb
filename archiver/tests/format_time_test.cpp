/*
 * Checks the conversions between UTC seconds, local calendar time and the 32-bit DOS stamp, and
 * which times a member header can carry by level. The zones are passed in explicitly, so apart
 * from the environment test nothing depends on the machine's own TZ. Many expected values sit on
 * edges: the seconds around a daylight saving change, the first and last DOS dates, and the end of
 * an unsigned 32-bit count.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "format/file_time.h"
#include "format/time_stamp.h"

namespace zok {
namespace {

std::string local(std::int64_t t, const TimeZone& zone) {
    LocalTime lt = to_local_time(t, zone);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", lt.year, lt.month, lt.day, lt.hour, lt.minute,
                  lt.second);
    return text;
}

TEST(TimeZone, ParsesNameHoursWestAndDaylightName) {
    // The number counts hours west of Greenwich, so a zone east of it is negative: JST-9 gives
    // -32400 seconds. A second name after the number is what turns daylight saving on.
    struct Case {
        const char* tz;
        std::int32_t west;
        bool dst;
    } cases[] = {
        {"GMT0", 0, false},         {"EST5EDT", 5 * 3600, true}, {"JST-9", -9 * 3600, false},
        {"CET-1CEST", -3600, true}, {"PST+8", 8 * 3600, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tz);
        TimeZone zone = TimeZone::parse(c.tz);
        EXPECT_EQ(zone.seconds_west, c.west);
        EXPECT_EQ(zone.daylight_saving, c.dst);
    }
}

TEST(TimeZone, UnsetMeansGmt) {
    const char* saved = std::getenv("TZ");
    // Copied before setenv, which may overwrite or move the text that getenv pointed to.
    std::string keep = saved ? saved : "";
    setenv("TZ", "EST5EDT", 1);
    EXPECT_EQ(TimeZone::from_environment().seconds_west, 5 * 3600);
    unsetenv("TZ");
    TimeZone zone = TimeZone::from_environment();
    EXPECT_EQ(zone.seconds_west, 0);
    EXPECT_FALSE(zone.daylight_saving);
    if (saved) setenv("TZ", keep.c_str(), 1);
}

TEST(TimeStamp, LocalTimeFollowsTheDaylightSavingRule) {
    const TimeZone eastern = TimeZone::parse("EST5EDT");
    const TimeZone no_dst = TimeZone::parse("EST5");
    struct Case {
        std::int32_t utc;
        // The unnamed TimeZone{} values bound to this reference live as long as the array, because
        // brace initialization of an aggregate extends them.
        const TimeZone& zone;
        const char* expected;
    } cases[] = {
        {669558896, TimeZone{}, "1991-03-21 12:34:56"},
        {663940800, eastern, "1991-01-15 07:00:00"},
        {678369600, eastern, "1991-07-01 08:00:00"},
        {678369600, no_dst, "1991-07-01 07:00:00"},
        // first Sunday in April, 2:00 standard time
        {671007599, eastern, "1991-04-07 01:59:59"},
        {671007600, eastern, "1991-04-07 03:00:00"},
        // last Sunday in October, 1:00 standard time
        {688543199, eastern, "1991-10-27 01:59:59"},
        {688543200, eastern, "1991-10-27 01:00:00"},
        // before 1987 the last Sunday in April
        {513172800, eastern, "1986-04-06 07:00:00"},
        {514987200, eastern, "1986-04-27 08:00:00"},
        {-1, TimeZone{}, "1969-12-31 23:59:59"},
    };
    // Eastern time leaps at 671007600, which is 07:00:00 UTC: one second earlier is 01:59:59, then
    // 5 hours west becomes 4, giving 03:00:00. In October the hour from 01:00 comes twice, so the
    // local text steps back.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(local(c.utc, c.zone), c.expected);
    }
}

TEST(TimeStamp, DosStampRoundTripsEvenSeconds) {
    for (const char* tz : {"GMT0", "EST5EDT", "JST-9", "CET-1CEST"}) {
        const TimeZone zone = TimeZone::parse(tz);
        // Each time is even, so t + 1 falls into the same two-second unit and comes back as t. The
        // first is a day into 1980, which keeps it inside the DOS range in the western zone too.
        // The one written with minus 7200 is 00:00 in EST5EDT, ahead of the hour that the October
        // change repeats, where one stamp could mean two times.
        for (std::int64_t t : {std::int64_t{315619200}, std::int64_t{669558896}, std::int64_t{678369600},
                               std::int64_t{688543200 - 7200}, std::int64_t{1700000000}, std::int64_t{2000000000},
                               std::int64_t{2223376496}, std::int64_t{4102444798}, std::int64_t{4336365600}}) {
            SCOPED_TRACE(testing::Message() << tz << " " << t);
            EXPECT_EQ(stamp_to_time(time_to_stamp(t, zone), zone), t);
            EXPECT_EQ(stamp_to_time(time_to_stamp(t + 1, zone), zone), t);
        }
    }
}

TEST(TimeStamp, DosStampFields) {
    // 1991-03-21 12:34:56: year 11, month 3, day 21; 12:34, 28 two-second units.
    const std::uint32_t stamp = (11u << 25) | (3u << 21) | (21u << 16) | (12u << 11) | (34u << 5) | 28u;
    EXPECT_EQ(time_to_stamp(669558896, TimeZone{}), stamp);
    EXPECT_EQ(stamp_to_time(stamp, TimeZone{}), 669558896);
    EXPECT_EQ(stamp_to_time(stamp, TimeZone::parse("EST5EDT")), 669558896 + 5 * 3600);
}

TEST(TimeStamp, TimesBeforeDosDatesGetItsFirstDay) {
    EXPECT_EQ(time_to_stamp(0, TimeZone{}), 0x00210000u);
    // One second before 1980. The stamp 0x00210000 is year 0, month 1, day 1, that is 1 << 21 plus
    // 1 << 16, with a zero time.
    EXPECT_EQ(time_to_stamp(315532799, TimeZone{}), 0x00210000u);
    EXPECT_EQ(stamp_to_time(0x00210000u, TimeZone{}), 315532800);
}

TEST(TimeStamp, TimesAfterDosDatesGetItsLastSecond) {
    const std::int64_t last = 4354819198;  // 2107-12-31 23:59:58 UTC
    EXPECT_EQ(time_to_stamp(last, TimeZone{}), 0xFF9FBF7Du);
    EXPECT_EQ(stamp_to_time(0xFF9FBF7Du, TimeZone{}), last);
    EXPECT_EQ(time_to_stamp(last + 2, TimeZone{}), 0xFF9FBF7Du);
    // Cut to 32 bits this time would be 0 and give the first DOS day, so the range check has to
    // see the full 64 bits.
    EXPECT_EQ(time_to_stamp(std::int64_t{1} << 40, TimeZone{}), 0xFF9FBF7Du);
    EXPECT_EQ(stamp_to_time(0xFF9FBF7Du, TimeZone::parse("CET-1")), last - 3600);
    EXPECT_TRUE(dos_form_holds(last, TimeZone{}));
    EXPECT_FALSE(dos_form_holds(last + 2, TimeZone{}));
    EXPECT_FALSE(dos_form_holds(315532799, TimeZone{}));
}

TEST(TimeStamp, HeaderTimesByLevel) {
    struct Case {
        std::int64_t time;
        int level;
        std::int64_t held;
        bool holds;
    } cases[] = {
        {2223376497, 0, 2223376496, true},                                      // 2040: DOS keeps two-second steps
        {2223376497, 1, 2223376496, true},  {2223376497, 2, 2223376497, true},  // level 2 keeps the second
        {4336365600, 1, 4336365600, true},                                      // 2107
        {4336365600, 2, 4294967295, false},                                     // beyond 2106-02-07 06:28:15
        {168498305, 0, 315532800, false},                                       // 1975: DOS begins in 1980
        {168498305, 2, 168498305, true},    {-1, 2, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.time << " level " << c.level);
        EXPECT_EQ(header_time(c.time, c.level, TimeZone{}), c.held);
        // Losing the odd second does not count against a DOS stamp: 2223376497 comes back one
        // second less and still holds. The answer is false where the time had to be moved to an
        // end of the range, as -1 to 0 at level 2.
        EXPECT_EQ(header_holds(c.time, c.level, TimeZone{}), c.holds);
    }
}

}  // namespace
}  // namespace zok
