#include "alarm_constants.h"
#include "alarm_logic.h"
#include "ansi.h"
#include "line_rules.h"

#include <algorithm>
#include <array>
#include <utility>

namespace alrm {
namespace {

constexpr std::array<std::pair<unsigned, std::u16string_view>, 10> kStartErrors = {{
    {0, u"Zuwenig Arbeitsspeicher, um Programm auszuführen!"},
    {2, u"Datei nicht gefunden!"},
    {3, u"Pfad nicht gefunden!"},
    {11, u"Ungültige EXE-Datei!"},
    {12, u"OS/2-Anwendung!"},
    {14, u"Unbekannter .EXE-Typ!"},
    {15, u"Datei kann nur im Real-Mode ausgeführt werden!"},
    {16, u"Programm wird bereits ausgeführt!"},
    {17, u"Programm wird bereits ausgeführt!"},
    {18, u"Datei kann nicht im Real-Mode auseführt werden!"},
}};
constexpr std::u16string_view kUnknownStartError = u"Unbekannter Fehler!";

std::u16string_view StartErrorText(unsigned code) {
    for (const auto& [value, text] : kStartErrors)
        if (value == code) return text;
    return kUnknownStartError;
}

// The program of a command line, its first word, as the start takes it.
std::u16string_view ProgramOf(std::u16string_view command) {
    // An npos becomes the length here, so a blank command gives an empty view instead of a substr
    // out of range.
    const std::size_t start = std::min(command.find_first_not_of(u" \t"), command.size());
    const std::size_t end = std::min(command.find_first_of(u" \t", start), command.size());
    return command.substr(start, end - start);
}

}  // namespace

void AlarmLogic::CheckAlarm() {
    // Turns away a check that comes in while a box of FireLine is still open; otherwise the same
    // line would fire again.
    if (inTimer_ || nextAlarm_ == kNoAlarm) return;
    inTimer_ = true;
    const desktop::TimeOfDay now = services_.clock.Now();
    const std::uint16_t nowValue = TimeValue(static_cast<unsigned>(now.hour), static_cast<unsigned>(now.minute));
    // A late check still fires: 08:05 is 8 × 256 + 5 = 2053, past the 2048 of 08:00. One check
    // fires one line, so two lines due together need two checks.
    if (nowValue >= nextAlarm_) {
        // Held by id: a hand-over during the boxes may put new lines in front of it.
        const std::uint64_t firing = list_.LineId(0);
        FireLine(list_.LineText(0));
        // If the line is gone by now, IndexOfId gives -1, which DeleteLine ignores.
        list_.DeleteLine(list_.IndexOfId(firing));
        nextAlarm_ = kNoAlarm;
        if (list_.LineCount() > 0)
            SetNextAlarm(list_.LineText(0));
        else
            services_.host.PostQuit();
    }
    inTimer_ = false;
}

void AlarmLogic::FireLine(const std::u16string& line) {
    if (IsAlarmLine(line)) {
        services_.host.Beep();
        services_.boxes.Show(line, std::u16string(kAlarmCaption), kWarningStyle);
    }
    // Not an else: a line of both kinds starts its program after Show has returned.
    if (IsRunLine(line)) {
        const std::u16string_view command = CommandOfLine(line);
        const unsigned result = services_.starter.Start(desktop::ToUtf8(command));
        // Named, so that the box says which program of the day did not start.
        if (result < desktop::kStartSuccessFrom)
            Warn(std::u16string(ProgramOf(command)) + u": " + std::u16string(StartErrorText(result)),
                 kStartErrorCaption);
    }
}

void AlarmLogic::DeleteEntry() {
    const int sel = list_.Selection();
    if (sel < 0) return;
    // Cleared before the early return below, so that an emptied list leaves no alarm behind.
    if (sel == 0) nextAlarm_ = kNoAlarm;
    list_.DeleteLine(sel);
    if (list_.LineCount() == 0) {
        services_.host.DisableEditItems();
        return;
    }
    if (sel == 0) SetNextAlarm(list_.LineText(0));
}

int AlarmLogic::Warn(std::u16string_view text, std::u16string_view caption) {
    return services_.boxes.Show(std::u16string(text), std::u16string(caption), kWarningStyle);
}

}  // namespace alrm
