#pragma once

#include "clock.h"
#include "message_box.h"
#include "program_start.h"

#include <cstdint>
#include <string>

namespace alrm {

// What the window does for the logic.
class AlarmHost {
public:
    virtual ~AlarmHost() = default;
    virtual void EnableEditItems() = 0;
    virtual void DisableEditItems() = 0;
    virtual void Beep() = 0;
    // Ends the program once the current handler has returned.
    virtual void PostQuit() = 0;
    // Width of a line in pixels, measured with the list's font.
    virtual int TextWidth(const std::u16string& line) const = 0;
};

// Transfer record of the dialog ALRMEDIT; the time field holds kTimeLength characters
// (line_rules.h).
struct EditorRecord {
    static constexpr int kTextLength = 255;

    std::u16string Text;
    std::uint16_t Alarm = 0;
    std::uint16_t Run = 0;
    std::u16string Time;
};

class EditorDialog {
public:
    virtual ~EditorDialog() = default;
    // Runs the dialog on the record; true when the user left it with OK.
    virtual bool Run(EditorRecord& record) = 0;
};

struct AlarmServices {
    const desktop::Clock& clock;
    desktop::MessageBoxes& boxes;
    desktop::ProgramStarter& starter;
    EditorDialog& editor;
    AlarmHost& host;
};

}  // namespace alrm
