/*
 * Filters an archiver run's console output down to the lines worth showing the user. Each line is
 * first stripped of surplus blanks and then judged by its wording alone. What no rule recognises
 * is kept, so an unfamiliar message still comes through, and the lines stay in console order.
 */
#include "archiver_reasons.h"

#include <algorithm>
#include <string_view>

namespace inskit {
namespace {

// How the archiver begins the lines of its progress.
constexpr std::u16string_view kProgressStarts[] = {u"Extracting from archive", u"Melting", u"Melted", u"Testing",
                                                   u"Tested"};
constexpr std::u16string_view kQuestionMark = u"[Y/N]";
constexpr std::u16string_view kSkipped = u"Skipped";
// The reasons of a skip by choice, which leave the run's status alone.
constexpr std::u16string_view kChosenSkips[] = {u"newer or same file exists.", u"special attribute"};

// Leading blanks must go too, since IsReason compares how a line starts.
std::u16string WithSingleBlanks(const std::u16string& line) {
    std::u16string text;
    for (const char16_t c : line)
        if (c != u' ' || (!text.empty() && text.back() != u' ')) text += c;
    while (!text.empty() && text.back() == u' ') text.pop_back();
    return text;
}

bool IsReason(const std::u16string& line) {
    if (line.empty() || line.find(kQuestionMark) != std::u16string::npos) return false;
    const auto starts = [&line](std::u16string_view start) { return line.starts_with(start); };
    if (std::any_of(std::begin(kProgressStarts), std::end(kProgressStarts), starts)) return false;
    const auto ends = [&line](std::u16string_view end) { return line.ends_with(end); };
    // A skipped file counts unless its line ends in a chosen skip: "Skipped A.TXT : disk full"
    // stays, "Skipped A.TXT : newer or same file exists." goes.
    return !starts(kSkipped) || std::none_of(std::begin(kChosenSkips), std::end(kChosenSkips), ends);
}

}  // namespace

std::vector<std::u16string> ArchiverReasons(const std::vector<std::u16string>& consoleLines) {
    std::vector<std::u16string> reasons;
    for (const std::u16string& line : consoleLines)
        if (std::u16string text = WithSingleBlanks(line); IsReason(text)) reasons.push_back(std::move(text));
    return reasons;
}

}  // namespace inskit
