#pragma once

#include <optional>
#include <string_view>

namespace alrm {

struct ClockTime {
    int hour;
    int minute;
};

// Reads a time as typed in the editor: the first run of digits is the hour,
// the digits after the next separator the minute (7:30, 7.30, 7 30, 7h30, 7:5).
// Digits alone give their last digit to the minute (07 is 00:07).
std::optional<ClockTime> ParseTime(std::u16string_view text);

}  // namespace alrm
