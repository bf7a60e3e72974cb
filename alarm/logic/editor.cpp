/*
 * Runs the editor dialog until its input passes the check or the user cancels, then puts the built
 * line into the sorted list. The record lives outside the loop, so a refused input is shown again
 * as typed. The opened line stays in the list meanwhile and is known by its id, because a line
 * that fires while the dialog is open shifts the indices.
 */
#include "alarm_constants.h"
#include "alarm_logic.h"
#include "line_rules.h"
#include "parse_time.h"

namespace alrm {

void AlarmLogic::EditEntry(bool isNew) {
    EditorRecord record;
    std::uint64_t opened = 0;
    if (isNew) {
        record.Alarm = 1;
    } else {
        if (list_.LineCount() == 0) return;
        const int sel = list_.Selection();
        if (sel < 0) return;
        const std::u16string line = list_.LineText(sel);
        record.Time = line.substr(0, kTimeLength);
        record.Alarm = IsAlarmLine(line) ? 1 : 0;
        record.Run = IsRunLine(line) ? 1 : 0;
        record.Text = std::u16string(TextOfLine(line).substr(0, EditorRecord::kTextLength));
        opened = list_.LineId(sel);
    }

    for (;;) {
        if (!services_.editor.Run(record)) return;
        int hour = 0;
        int minute = 0;
        if (!CheckEditorInput(record, hour, minute)) continue;
        const std::u16string line = BuildLine(static_cast<unsigned>(hour), static_cast<unsigned>(minute),
                                              record.Alarm != 0, record.Run != 0, record.Text);
        // The opened line is replaced wherever it is now; if it fired while the
        // dialog was open, the input becomes a new line.
        const int current = opened != 0 ? list_.IndexOfId(opened) : -1;
        // Deleting and adding again leaves the edit items as they were; only a list found empty
        // needs them enabled.
        if (current >= 0)
            list_.DeleteLine(current);
        else if (list_.LineCount() == 0)
            services_.host.EnableEditItems();
        const int index = list_.AddLine(line);
        // A line leaving index 0 matters as much as one arriving there: 07:30 changed to 8:30
        // behind 08:00 has current 0 and index 1, and the next alarm becomes 08:00.
        if (index == 0 || current == 0) FollowLineZero();
        list_.Select(index);
        return;
    }
}

bool AlarmLogic::CheckEditorInput(const EditorRecord& record, int& hour, int& minute) {
    if (record.Alarm == 0 && record.Run == 0) {
        Warn(kMissingKindText, kEditorCaption);
        return false;
    }
    const auto time = ParseTime(record.Time);
    if (!time) {
        services_.boxes.Show(std::u16string(kBadTimeText), std::nullopt, kWarningStyle);
        return false;
    }
    const desktop::TimeOfDay now = services_.clock.Now();
    // The running minute still passes: at 06:00 an input of 6:00 is taken, 5:59 is not.
    if (now.hour > time->hour || (now.hour == time->hour && now.minute > time->minute)) {
        // The time as the list shows it, whatever way it was typed (7h3 is 07:03).
        const std::u16string shown =
            BuildLine(static_cast<unsigned>(time->hour), static_cast<unsigned>(time->minute), false, false, {})
                .substr(0, kTimeLength);
        Warn(std::u16string(kPastTimeText) + shown + std::u16string(kPastTimeTail), kEditorCaption);
        return false;
    }
    hour = time->hour;
    minute = time->minute;
    return true;
}

}  // namespace alrm
