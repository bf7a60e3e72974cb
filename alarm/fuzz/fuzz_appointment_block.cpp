// Hands arbitrary bytes to the alarm clock as appointment blocks and checks
// that the list stays well-formed: sorted, every line with its time in front,
// the next alarm following line 0.
#include "alarm_logic.h"
#include "line_rules.h"

#include <cstdlib>
#include <span>

namespace {

// Fixes the time until the target assigns a new one, so a run depends on nothing but its input
// bytes.
class FixedClock final : public desktop::Clock {
public:
    desktop::TimeOfDay Now() const override { return now; }
    desktop::TimeOfDay now{0, 0};
};

class SilentBoxes final : public desktop::MessageBoxes {
public:
    // Answers at once, so a fired alarm line does not hold up the run.
    int Show(const std::u16string&, const std::optional<std::u16string>&, unsigned) override { return desktop::IDOK; }
};

class NoStarter final : public desktop::ProgramStarter {
public:
    unsigned Start(std::string_view) override { return desktop::kStartFileNotFound; }
};

class NoEditor final : public alrm::EditorDialog {
public:
    // None of the steps below opens the editor; the object is there to fill the services.
    bool Run(alrm::EditorRecord&) override { return false; }
};

class Host final : public alrm::AlarmHost {
public:
    void EnableEditItems() override {}
    void DisableEditItems() override {}
    void Beep() override {}
    void PostQuit() override {}
    // Grows with the line length: a 10-character line measures 71.
    int TextWidth(const std::u16string& line) const override { return static_cast<int>(line.size()) * 7 + 1; }
};

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Aborts in every build mode, where assert would vanish under NDEBUG.
void Require(bool condition) {
    if (!condition) std::abort();
}

void CheckList(const alrm::AlarmLogic& logic) {
    const alrm::AppointmentList& list = logic.List();
    for (int i = 0; i < list.LineCount(); ++i) {
        const std::u16string line = list.LineText(i);
        // The length test comes first and guards the indexing after it. Hour and minute bytes
        // above 99 are written as 99, so they still give two digits.
        Require(line.size() >= 6 && IsDigit(line[0]) && IsDigit(line[1]) && line[2] == u':' && IsDigit(line[3]) &&
                IsDigit(line[4]) && line[5] == u' ');
        // Equal neighbours pass, since two records may give the same line.
        if (i > 0) Require(!alrm::LineLess(line, list.LineText(i - 1)));
    }
    if (list.LineCount() > 0) Require(logic.NextAlarm() == alrm::LineTime(list.LineText(0)));
}

}  // namespace

// The first byte splits the input into two hand-overs; ticks run between them.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FixedClock clock;
    SilentBoxes boxes;
    NoStarter starter;
    NoEditor editor;
    Host host;
    alrm::AlarmLogic logic({clock, boxes, starter, editor, host});
    const std::span<const std::uint8_t> input(data, size);
    // The byte also stays in the data as the first record's last mark. Value 5 on 1000 bytes
    // splits at 320: one whole 260-byte record and a rest that is left out. Value 0 makes the
    // first block empty.
    const std::size_t split = input.empty() ? 0 : std::min<std::size_t>(input[0] * 64u, input.size());
    logic.ReceiveAppointments(input.subspan(0, split));
    CheckList(logic);
    clock.now = {12, 0};
    logic.CheckAlarm();
    CheckList(logic);
    logic.ReceiveAppointments(input.subspan(split));
    CheckList(logic);
    // One check fires at most one line, so others that are due may remain; a line at 24:00 or
    // later does not fire.
    clock.now = {23, 59};
    logic.CheckAlarm();
    CheckList(logic);
    return 0;
}
