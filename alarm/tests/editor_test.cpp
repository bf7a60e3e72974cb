/*
 * Plays EditEntry against scripted dialog answers and checks the list, the selection, the next
 * alarm and the boxes. An answer changes the record as a user would and returns whether the dialog
 * was left with OK; the editor keeps the record as it was when shown, before the answer touched
 * it. An answer can also let time pass, which plays a line firing behind the open dialog.
 */
#include "alarm_constants.h"
#include "logic_fixture.h"

namespace alrm::testing {
namespace {

class Editing : public LogicTest {
protected:
    void SetUp() override {
        clock.now = {6, 0};
        // Record takes the last mark, the kind bits, hour, minute and text. Kind 3 is both bits,
        // 0x01 for the alarm and 0x02 for the program start. At 06:00 the three times still lie
        // ahead, so an unchanged line passes the check.
        HandOver(
            Block({Record(0, 1, 7, 30, "Zahnarzt"), Record(0, 3, 8, 0, "/bin/prog -a"), Record(1, 1, 9, 0, "Bus")}));
    }

    static ScriptedEditor::Answer Confirm() {
        return [](EditorRecord&) { return true; };
    }
    static ScriptedEditor::Answer Cancel() {
        return [](EditorRecord&) { return false; };
    }
    static ScriptedEditor::Answer Type(std::u16string time) {
        // Captured by value, because the answer runs long after the parameter is gone.
        return [time](EditorRecord& r) {
            r.Time = time;
            return true;
        };
    }
};

TEST_F(Editing, OpensTheLineAndPutsItBackUnchanged) {
    logic.List().Select(0);
    editor.answers = {Confirm()};
    const auto before = Lines();
    logic.EditEntry(false);
    ASSERT_EQ(editor.shown.size(), 1u);
    EXPECT_EQ(editor.shown[0].Time, u"07:30");
    EXPECT_EQ(editor.shown[0].Alarm, 1);
    EXPECT_EQ(editor.shown[0].Run, 0);
    EXPECT_EQ(editor.shown[0].Text, u"Zahnarzt");
    // The confirmed line was deleted and added again, so this shows that it sorts back to its old
    // place.
    EXPECT_EQ(Lines(), before);
    EXPECT_EQ(logic.List().Selection(), 0);
}

TEST_F(Editing, LineOfBothKindsShowsTheCommand) {
    logic.List().Select(1);
    logic.EditEntry(false);
    ASSERT_EQ(editor.shown.size(), 1u);
    // The text field holds what follows "Ausführen ", without the word "Wecken" before it.
    EXPECT_EQ(editor.shown[0].Text, u"/bin/prog -a");
    EXPECT_EQ(editor.shown[0].Alarm, 1);
    EXPECT_EQ(editor.shown[0].Run, 1);
}

TEST_F(Editing, NothingSelectedOrCancelChangesNothing) {
    // No line has been selected yet, so EditEntry returns before it runs the dialog.
    logic.EditEntry(false);
    EXPECT_TRUE(editor.shown.empty());
    logic.List().Select(2);
    editor.answers = {[](EditorRecord& r) {
        // The change reaches only the record of this call, which is dropped on Cancel.
        r.Text = u"changed";
        return false;
    }};
    const auto before = Lines();
    logic.EditEntry(false);
    EXPECT_EQ(Lines(), before);
}

TEST_F(Editing, NewEntryStartsAsAlarmWithEmptyFields) {
    editor.answers = {[](EditorRecord& r) {
        r.Text = u"Neu";
        r.Time = u"10.15";
        return true;
    }};
    logic.EditEntry(true);
    ASSERT_EQ(editor.shown.size(), 1u);
    EXPECT_EQ(editor.shown[0].Alarm, 1);
    EXPECT_EQ(editor.shown[0].Run, 0);
    EXPECT_TRUE(editor.shown[0].Text.empty());
    EXPECT_TRUE(editor.shown[0].Time.empty());
    // 10.15 is typed with a point but listed as 10:15; it sorts behind 09:00 and so gets index 3.
    EXPECT_EQ(Lines().back(), u"10:15 Wecken Neu");
    EXPECT_EQ(logic.List().Selection(), 3);
}

TEST_F(Editing, EachFailedCheckShowsItsBoxAndReopensWithTheInput) {
    logic.List().Select(0);
    // Five answers for one call: no kind chosen, an impossible hour, two times before 06:00 and at
    // last a valid one. The first four fail and bring the dialog back. The line has no program
    // start, so clearing Alarm is enough to leave it without a kind.
    editor.answers = {
        [](EditorRecord& r) {
            r.Alarm = 0;
            return true;
        },
        [](EditorRecord& r) {
            r.Alarm = 1;
            r.Time = u"25:00";
            return true;
        },
        Type(u"5.30"),
        Type(u"5h3"),
        Type(u"6:00"),
    };
    logic.EditEntry(false);
    // A time already past is shown as the list shows times, whatever way it was typed.
    EXPECT_EQ(log,
              (EventLog{"box Achtung! | Bitte angeben, ob geweckt oder ausgeführt werden soll! | 8240",
                        "box <none> | Ungültige Uhrzeit! | 8240", "box Achtung! | Es ist bereits nach 05:30h ! | 8240",
                        "box Achtung! | Es ist bereits nach 05:03h ! | 8240"}));
    ASSERT_EQ(editor.shown.size(), 5u);
    EXPECT_EQ(editor.shown[1].Alarm, 0) << "reopened with what the user confirmed";
    EXPECT_EQ(editor.shown[2].Time, u"25:00");
    EXPECT_EQ(editor.shown[3].Time, u"5.30");
    EXPECT_EQ(editor.shown[4].Time, u"5h3");
    EXPECT_EQ(Lines().front(), u"06:00 Wecken Zahnarzt") << "the current minute is accepted";
    EXPECT_EQ(logic.NextAlarm(), At(6, 0));
}

// The old index is 0 and the new one 1. The next alarm must change although the edited line no
// longer stands first, and the selection goes along with the edited line.
TEST_F(Editing, MovingLineZeroDownFollowsTheNewFirstLine) {
    logic.List().Select(0);
    editor.answers = {Type(u"8:30")};
    logic.EditEntry(false);
    const std::vector<std::u16string> expected = {u"08:00 Wecken Ausführen /bin/prog -a", u"08:30 Wecken Zahnarzt",
                                                  u"09:00 Wecken Bus"};
    EXPECT_EQ(Lines(), expected);
    EXPECT_EQ(logic.NextAlarm(), At(8, 0));
    EXPECT_EQ(logic.List().Selection(), 1);
}

TEST_F(Editing, FirstLineOfAnEmptyListEnablesTheEditItems) {
    // Index 0 is selected anew in each round, because deleting the selected line clears the
    // selection.
    for (int i = 0; i < 3; ++i) {
        logic.List().Select(0);
        logic.DeleteEntry();
    }
    ASSERT_FALSE(host.editItemsEnabled);
    editor.answers = {Type(u"7:00")};
    logic.EditEntry(true);
    EXPECT_TRUE(host.editItemsEnabled);
    EXPECT_EQ(logic.NextAlarm(), At(7, 0));
}

// The opened 09:00 line is at index 2 when the dialog starts and at 1 when it ends. Deleting by
// the old index would miss it and leave both "Bus" and "Bahn" in the list.
TEST_F(Editing, FiringWhileOpenReplacesTheOpenedLineWhereverItIsNow) {
    logic.List().Select(2);
    editor.answers = {[&](EditorRecord& r) {
        Tick(7, 30);  // line 0 fires meanwhile; the opened line moves up
        r.Text = u"Bahn";
        return true;
    }};
    logic.EditEntry(false);
    const std::vector<std::u16string> expected = {u"08:00 Wecken Ausführen /bin/prog -a", u"09:00 Wecken Bahn"};
    EXPECT_EQ(Lines(), expected);
}

// The id is no longer found, so nothing is deleted before the line is added. Text and kind come
// from the record filled at opening and outlive the fired line.
TEST_F(Editing, OpenedLineThatFiredMeanwhileComesBackAsANewLine) {
    logic.List().Select(0);
    editor.answers = {[&](EditorRecord& r) {
        Tick(7, 30);
        clock.now = {7, 0};
        r.Time = u"7:45";
        return true;
    }};
    logic.EditEntry(false);
    const std::vector<std::u16string> expected = {u"07:45 Wecken Zahnarzt", u"08:00 Wecken Ausführen /bin/prog -a",
                                                  u"09:00 Wecken Bus"};
    EXPECT_EQ(Lines(), expected);
    EXPECT_EQ(logic.NextAlarm(), At(7, 45));
}

}  // namespace
}  // namespace alrm::testing
