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

// DOS date and time (date in the high 16 bits) from seconds since 1970 UTC, and back.
std::uint32_t time_to_stamp(std::int32_t time, const TimeZone& zone);
std::int32_t stamp_to_time(std::uint32_t stamp, const TimeZone& zone);

struct LocalTime {
    int year, month, day, hour, minute, second;
};
LocalTime to_local_time(std::int32_t time, const TimeZone& zone);

}  // namespace zok
