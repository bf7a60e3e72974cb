/*
 * Turns typed text into an hour and a minute, or nothing if either is missing or out of range. It
 * first cuts the text into two digit runs, then checks each against its limit.
 */
#include "parse_time.h"

#include <algorithm>

namespace alrm {
namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The value of a non-empty run of digits, or nothing above `limit`.
std::optional<int> Number(std::u16string_view digits, int limit) {
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), IsDigit)) return std::nullopt;
    int value = 0;
    for (char16_t c : digits) {
        value = value * 10 + (c - u'0');
        // Tested at each digit, so a long run of digits stops before the int can overflow.
        if (value > limit) return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<ClockTime> ParseTime(std::u16string_view text) {
    // Text without a digit becomes empty here and fails the length test below.
    const auto firstDigit = std::find_if(text.begin(), text.end(), IsDigit);
    text.remove_prefix(static_cast<std::size_t>(firstDigit - text.begin()));
    const auto hourEnd = std::find_if_not(text.begin(), text.end(), IsDigit);
    std::size_t hourLength = static_cast<std::size_t>(hourEnd - text.begin());
    std::u16string_view minutePart;
    if (hourEnd == text.end()) {
        if (hourLength < 2) return std::nullopt;
        // "123" splits into "12" and "3", giving 12:03; "730" fails because 73 is above 23.
        --hourLength;
        minutePart = text.substr(hourLength);
    } else {
        const auto minuteStart = std::find_if(hourEnd, text.end(), IsDigit);
        // Runs to the end of the text, so "7:30h" is refused, as is "7:" with its empty minute.
        minutePart = text.substr(static_cast<std::size_t>(minuteStart - text.begin()));
    }
    const auto hour = Number(text.substr(0, hourLength), 23);
    const auto minute = Number(minutePart, 59);
    if (!hour || !minute) return std::nullopt;
    return ClockTime{*hour, *minute};
}

}  // namespace alrm
