/*
 * Converts between UTC seconds since 1970 and packed local DOS date stamps, doing its own calendar
 * arithmetic on day counts. Going out, a time is shifted by the zone offset, split into calendar
 * fields, moved an hour if daylight saving applies, and packed; coming back, the fields become a
 * day count and the same two shifts are undone. The zone is parsed from a TZ string and passed
 * into each conversion, so no state is kept here. Level 2 headers need no zone and take the
 * seconds clamped to 32 bits.
 */
#include "format/time_stamp.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <limits>

namespace zok {
namespace {

constexpr std::int64_t seconds_per_day = 86400;
constexpr std::uint32_t earliest_stamp = 0x00210000;  // 1980-01-01 00:00:00
constexpr std::uint32_t latest_stamp = 0xFF9FBF7D;    // 2107-12-31 23:59:58
constexpr int first_dos_year = 1980;
constexpr int last_dos_year = 2107;

// Rounds toward minus infinity where plain division rounds toward zero: -1 / 7 gives -1 here, not
// 0. Dates before 1970 and month 0 depend on it.
std::int64_t floor_div(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Days since 1970-01-01 of a date in the proleptic Gregorian calendar.
std::int64_t days_from_civil(std::int64_t year, int month, int day) {
    // Years are counted from March, so a leap day falls at the end of its year and shifts no later
    // month.
    year -= month <= 2;
    std::int64_t era = floor_div(year, 400);
    std::int64_t year_of_era = year - era * 400;
    std::int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    std::int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    // 719468 is the day count from 0000-03-01 to 1970-01-01: that date gives era 4 and day 135080,
    // and 4 * 146097 + 135080 - 719468 = 0.
    return era * 146097 + day_of_era - 719468;
}

LocalTime civil_from_seconds(std::int64_t seconds) {
    std::int64_t days = floor_div(seconds, seconds_per_day);
    std::int64_t in_day = seconds - days * seconds_per_day;
    std::int64_t z = days + 719468;
    std::int64_t era = floor_div(z, 146097);
    std::int64_t day_of_era = z - era * 146097;
    // Takes out the leap days before dividing by 365. The last day of an era, 146096, becomes
    // 146096 - 100 + 4 - 1 = 145999, which still gives year 399.
    std::int64_t year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    std::int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    std::int64_t mp = (5 * day_of_year + 2) / 153;
    int day = static_cast<int>(day_of_year - (153 * mp + 2) / 5 + 1);
    int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    auto year = static_cast<int>(year_of_era + era * 400 + (month <= 2));
    auto second_of_day = static_cast<int>(in_day);
    return {year, month, day, second_of_day / 3600, second_of_day / 60 % 60, second_of_day % 60};
}

// 0 = Sunday.
int weekday(std::int64_t days_since_1970) {
    // 1970-01-01 was a Thursday, hence the 4.
    return static_cast<int>(days_since_1970 + 4 - floor_div(days_since_1970 + 4, 7) * 7);
}

int last_sunday(int year, int month, int last_day) {
    return last_day - weekday(days_from_civil(year, month, last_day));
}

// Daylight saving runs from the first Sunday in April at 2:00 (until 1986 the last Sunday
// in April) to the last Sunday in October at 1:00.
bool is_daylight_saving(int year, int month, int day, int hour) {
    if (month < 4 || month > 10) return false;
    if (month > 4 && month < 10) return true;
    if (month == 4) {
        // The outer % 7 keeps an April 1 that is itself a Sunday at 1 instead of 8; a Wednesday
        // (3) gives April 5.
        int start = year < 1987 ? last_sunday(year, 4, 30) : 1 + (7 - weekday(days_from_civil(year, 4, 1))) % 7;
        return day > start || (day == start && hour >= 2);
    }
    int end = last_sunday(year, 10, 31);
    return day < end || (day == end && hour < 1);
}

}  // namespace

// "EST5EDT" gives 18000 seconds west with daylight saving, "CET-1" gives -3600 without. Missing
// digits mean offset 0.
TimeZone TimeZone::parse(const std::string& tz) {
    TimeZone zone;
    std::size_t i = 0;
    while (i < tz.size() && std::isalpha(static_cast<unsigned char>(tz[i]))) ++i;
    int sign = 1;
    if (i < tz.size() && (tz[i] == '+' || tz[i] == '-')) sign = tz[i++] == '-' ? -1 : 1;
    std::int32_t hours = 0;
    while (i < tz.size() && std::isdigit(static_cast<unsigned char>(tz[i]))) {
        // Stops accumulating before the product with 3600 could overflow, but still consumes the
        // digits so that the daylight test looks behind them.
        if (hours < 1000) hours = hours * 10 + (tz[i] - '0');
        ++i;
    }
    zone.seconds_west = sign * hours * 3600;
    zone.daylight_saving = i < tz.size() && std::isalpha(static_cast<unsigned char>(tz[i]));
    return zone;
}

TimeZone TimeZone::from_environment() {
    const char* tz = std::getenv("TZ");
    return parse(tz && *tz ? tz : "GMT0");
}

LocalTime to_local_time(std::int64_t time, const TimeZone& zone) {
    std::int64_t local = time - zone.seconds_west;
    LocalTime lt = civil_from_seconds(local);
    // The rule is tested on standard time, where the 1:00 end in October is 2:00 on the daylight
    // clock. Splitting the seconds anew carries the added hour into day, month and year.
    if (zone.daylight_saving && is_daylight_saving(lt.year, lt.month, lt.day, lt.hour))
        lt = civil_from_seconds(local + 3600);
    return lt;
}

std::uint32_t time_to_stamp(std::int64_t time, const TimeZone& zone) {
    LocalTime lt = to_local_time(time, zone);
    // The nearest end rather than a wrapped year.
    if (lt.year < first_dos_year) return earliest_stamp;
    if (lt.year > last_dos_year) return latest_stamp;
    // Seconds are stored in units of two, so an odd second is rounded down.
    return static_cast<std::uint32_t>(lt.year - first_dos_year) << 25 | static_cast<std::uint32_t>(lt.month) << 21 |
           static_cast<std::uint32_t>(lt.day) << 16 | static_cast<std::uint32_t>(lt.hour) << 11 |
           static_cast<std::uint32_t>(lt.minute) << 5 | static_cast<std::uint32_t>(lt.second / 2);
}

std::int64_t stamp_to_time(std::uint32_t stamp, const TimeZone& zone) {
    int second = static_cast<int>(stamp & 0x1F) * 2;
    int minute = static_cast<int>(stamp >> 5 & 0x3F);
    int hour = static_cast<int>(stamp >> 11 & 0x1F);
    int day = static_cast<int>(stamp >> 16 & 0x1F);
    int month = static_cast<int>(stamp >> 21 & 0x0F);
    int year = static_cast<int>(stamp >> 25) + first_dos_year;
    // Out-of-range fields (month 0 or 13, day 0) roll over as in mktime.
    std::int64_t month_index = month - 1;
    // Month 0 has index -1 and becomes December of the year before; month 13 becomes January of
    // the next. Counting from the first of the month lets day 0 fall on the previous month's last
    // day.
    std::int64_t days = days_from_civil(year + floor_div(month_index, 12),
                                        static_cast<int>(month_index - floor_div(month_index, 12) * 12) + 1, 1) +
                        day - 1;
    std::int64_t t = days * seconds_per_day + hour * 3600 + minute * 60 + second + zone.seconds_west;
    if (zone.daylight_saving && is_daylight_saving(year, month, day, hour)) t -= 3600;
    return t;
}

std::uint32_t level2_seconds(std::int64_t time) {
    // A bare cast would wrap: -1 would turn into the largest 32-bit value, not 0.
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(time, 0, std::numeric_limits<std::uint32_t>::max()));
}

// True when time_to_stamp keeps the date instead of substituting an end of the range; the local
// year decides, so the zone matters near the limits.
bool dos_form_holds(std::int64_t time, const TimeZone& zone) {
    int year = to_local_time(time, zone).year;
    return year >= first_dos_year && year <= last_dos_year;
}

}  // namespace zok
