/*
 * Defines how a list line is written and read back. The line's text is the sole store of its time
 * and kind, so building and searching must agree on the fixed time columns, the kind words and the
 * space after each.
 */
#include "line_rules.h"

#include "alarm_constants.h"

namespace alrm {
namespace {

// The cap keeps the time columns fixed: 130 becomes "99".
std::u16string TwoDigits(unsigned value) {
    const unsigned shown = value > 99 ? 99 : value;
    return {static_cast<char16_t>(u'0' + shown / 10), static_cast<char16_t>(u'0' + shown % 10)};
}

// A pair that is cut short or has one non-digit counts as 0 as a whole.
unsigned DecimalPair(std::u16string_view line, std::size_t at) {
    if (line.size() < at + 2) return 0;
    const char16_t tens = line[at];
    const char16_t ones = line[at + 1];
    if (tens < u'0' || tens > u'9' || ones < u'0' || ones > u'9') return 0;
    return static_cast<unsigned>(tens - u'0') * 10 + static_cast<unsigned>(ones - u'0');
}

// A missing word gives a view with null data, while a word at the very end gives an empty view
// with a real pointer. TextOfLine relies on this difference.
std::u16string_view After(std::u16string_view line, std::u16string_view word) {
    const std::size_t at = line.find(word);
    return at == std::u16string_view::npos ? std::u16string_view() : line.substr(at + word.size());
}

}  // namespace

std::u16string BuildLine(unsigned hour, unsigned minute, bool alarm, bool run, std::u16string_view text) {
    std::u16string line = TwoDigits(hour) + u":" + TwoDigits(minute) + u" ";
    // The alarm word goes before the run word, so cutting after the run word removes both.
    if (alarm) (line += kAlarmWord) += u' ';
    if (run) (line += kRunWord) += u' ';
    return line += text;
}

bool IsAlarmLine(std::u16string_view line) { return line.find(kAlarmWord) != std::u16string_view::npos; }

bool IsRunLine(std::u16string_view line) { return line.find(kRunWord) != std::u16string_view::npos; }

// Columns 0 and 3 skip the colon: "07:30" gives 7 * 256 + 30 = 1822.
std::uint16_t LineTime(std::u16string_view line) { return TimeValue(DecimalPair(line, 0), DecimalPair(line, 3)); }

std::u16string_view CommandOfLine(std::u16string_view line) {
    const std::size_t at = line.find(kRunWord);
    if (at == std::u16string_view::npos) return {};
    // The extra 1 steps over the space. The bounds test is needed because substr throws when the
    // start lies past the end.
    const std::size_t start = at + kRunWord.size() + 1;
    return start >= line.size() ? std::u16string_view() : line.substr(start);
}

std::u16string_view TextOfLine(std::u16string_view line) {
    const std::u16string runWord = std::u16string(kRunWord) + u' ';
    const std::u16string alarmWord = std::u16string(kAlarmWord) + u' ';
    std::u16string_view rest;
    if (IsRunLine(line))
        rest = After(line, runWord);
    else if (IsAlarmLine(line))
        rest = After(line, alarmWord);
    // A found word with nothing after it yields an empty text here, not the words after the time.
    if (rest.data() != nullptr) return rest;
    return line.size() > kTimePrefixLength ? line.substr(kTimePrefixLength) : std::u16string_view();
}

}  // namespace alrm
