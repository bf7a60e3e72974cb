#pragma once
#include <cstdint>
#include <string>

namespace zok {

// The local-time rule of the TZ variable: a zone name, hours west of UTC and, optionally,
// a daylight-saving zone name ("GMT0" when unset).
struct TimeZone {
    std::int32_t seconds_west = 0;
    bool daylight_saving = false;

    static TimeZone parse(const std::string& tz);
    static TimeZone from_environment();
};

// DOS date and time (date in the high 16 bits) from seconds since 1970 UTC, and back. The
// DOS form holds 1980-01-01 00:00:00 to 2107-12-31 23:59:58 local time; a time outside
// gets the nearest end.
std::uint32_t time_to_stamp(std::int64_t time, const TimeZone& zone);
std::int64_t stamp_to_time(std::uint32_t stamp, const TimeZone& zone);
// Whether the DOS form holds the time (in its two-second steps).
bool dos_form_holds(std::int64_t time, const TimeZone& zone);

// The level-2 time field: unsigned seconds since 1970, to 2106-02-07 06:28:15; a time
// outside gets the nearest end.
std::uint32_t level2_seconds(std::int64_t time);

struct LocalTime {
    int year, month, day, hour, minute, second;
};
LocalTime to_local_time(std::int64_t time, const TimeZone& zone);

}  // namespace zok
