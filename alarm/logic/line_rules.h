#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace alrm {

// A list line: "HH:MM ", then "Wecken " for an alarm, "Ausführen " for a
// program start, then the text. Values above 99 are shown as 99, so that the
// time always takes the first five characters.
std::u16string BuildLine(unsigned hour, unsigned minute, bool alarm, bool run, std::u16string_view text);

bool IsAlarmLine(std::u16string_view line);
bool IsRunLine(std::u16string_view line);

// A time as the alarm compares times: hour × 256 + minute.
inline std::uint16_t TimeValue(unsigned hour, unsigned minute) {
    return static_cast<std::uint16_t>(hour * 256 + minute % 256);
}

// TimeValue of the first five characters; a pair that is not a decimal number counts as 0.
std::uint16_t LineTime(std::u16string_view line);

// What follows "Ausführen" and the one character after it.
std::u16string_view CommandOfLine(std::u16string_view line);

// The text shown in the editor: after the first "Ausführen " for a program
// start, else after the first "Wecken " for an alarm, else after the time.
std::u16string_view TextOfLine(std::u16string_view line);

inline constexpr std::size_t kTimeLength = 5;
inline constexpr std::size_t kTimePrefixLength = 6;

}  // namespace alrm
