#include "alarm_constants.h"
#include "logic_fixture.h"

namespace alrm::testing {
namespace {

using Firing = LogicTest;

// The tail of a logged box: 8240 is 0x2030, the style that the end-to-end transcript shows in
// hexadecimal.
const std::string kAlarmBox = " | 8240";

TEST_F(Firing, NothingHappensWithoutAPendingAlarm) {
    Tick(23, 59);
    EXPECT_TRUE(log.empty());
}

TEST_F(Firing, DueAlarmBeepsShowsTheLineAndTheLastLineEndsTheProgram) {
    HandOver(Block({Record(1, 1, 7, 5, "Zahnarzt")}));
    Tick(7, 4);
    EXPECT_TRUE(log.empty());
    Tick(7, 5);
    EXPECT_EQ(log, (EventLog{"beep", "box Wecken! | 07:05 Wecken Zahnarzt" + kAlarmBox, "quit"}));
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(logic.NextAlarm(), kNoAlarm);
    EXPECT_TRUE(host.editItemsEnabled) << "the program is ending; the items stay";
}

TEST_F(Firing, OneLinePerTickInListOrder) {
    // Handed over as b, a but sorted, so a fires first; at 08:00 both are overdue and still take a
    // tick each.
    HandOver(Block({Record(0, 1, 7, 0, "b"), Record(0, 1, 7, 0, "a"), Record(1, 1, 9, 0, "later")}));
    Tick(8, 0);
    Tick(8, 0);
    EXPECT_EQ(log, (EventLog{"beep", "box Wecken! | 07:00 Wecken a" + kAlarmBox, "beep",
                             "box Wecken! | 07:00 Wecken b" + kAlarmBox}));
    EXPECT_EQ(logic.NextAlarm(), At(9, 0));
    log.clear();
    Tick(8, 59);
    EXPECT_TRUE(log.empty());
}

TEST_F(Firing, BothKindsRingFirstThenStartAndAFailedStartIsReported) {
    starter.results["/no/such/prog -x"] = desktop::kStartFileNotFound;
    HandOver(Block({Record(0, 3, 6, 0, "/no/such/prog -x"), Record(1, 1, 23, 0, "keep")}));
    Tick(6, 30);
    EXPECT_EQ(
        log,
        (EventLog{"beep", "box Wecken! | 06:00 Wecken Ausführen /no/such/prog -x" + kAlarmBox, "start /no/such/prog -x",
                  "box Wecker: Fehler bei Programmausführung! | /no/such/prog: Datei nicht gefunden!" + kAlarmBox}));
    EXPECT_EQ(Lines(), std::vector<std::u16string>{u"23:00 Wecken keep"});
}

TEST_F(Firing, StartErrorTexts) {
    const std::pair<unsigned, std::string> table[] = {
        {0, "Zuwenig Arbeitsspeicher, um Programm auszuführen!"},
        {3, "Pfad nicht gefunden!"},
        {11, "Ungültige EXE-Datei!"},
        {12, "OS/2-Anwendung!"},
        {14, "Unbekannter .EXE-Typ!"},
        {15, "Datei kann nur im Real-Mode ausgeführt werden!"},
        {16, "Programm wird bereits ausgeführt!"},
        {17, "Programm wird bereits ausgeführt!"},
        {18, "Datei kann nicht im Real-Mode auseführt werden!"},
        {desktop::kStartUnknownError, "Unbekannter Fehler!"},
        {1, "Unbekannter Fehler!"},
    };
    for (const auto& [code, text] : table) {
        log.clear();
        starter.results["prog"] = code;
        HandOver(Block({Record(1, 2, 1, 0, "prog")}));
        Tick(1, 0);
        ASSERT_GE(log.size(), 2u);
        EXPECT_EQ(log[1], "box Wecker: Fehler bei Programmausführung! | prog: " + text + kAlarmBox) << code;
    }
}

TEST_F(Firing, AlarmLineWithACommandStartsNothingRunLineNamingWeckenRings) {
    // Kind 1 rings and starts nothing even when its text is a path. Kind 2 would not ring, but the
    // word Wecken in the command makes it do so.
    HandOver(Block({Record(0, 1, 5, 0, "/bin/true"), Record(1, 2, 5, 1, "wecker Wecken.sh")}));
    Tick(5, 1);
    Tick(5, 1);
    EXPECT_EQ(log, (EventLog{"beep", "box Wecken! | 05:00 Wecken /bin/true" + kAlarmBox, "beep",
                             "box Wecken! | 05:01 Ausführen wecker Wecken.sh" + kAlarmBox, "start wecker Wecken.sh",
                             "quit"}));
}

TEST_F(Firing, LineOfNeitherKindIsRemovedSilently) {
    HandOver(Block({Record(0, 0, 5, 0, "just text"), Record(1, 1, 9, 0, "x")}));
    Tick(5, 0);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(Lines(), std::vector<std::u16string>{u"09:00 Wecken x"});
}

TEST_F(Firing, TicksDuringTheAlarmBoxDoNotFireAgain) {
    HandOver(Block({Record(0, 1, 5, 0, "first"), Record(1, 1, 5, 0, "second")}));
    int nested = 0;
    boxes.whileOpen = [&] {
        // The guard keeps a logic that fires again from recursing without end; nested then exceeds
        // 1 and the test fails.
        if (nested++ == 0) logic.CheckAlarm();
    };
    Tick(5, 0);
    EXPECT_EQ(Lines(), std::vector<std::u16string>{u"05:00 Wecken second"});
    EXPECT_EQ(nested, 1);
}

TEST_F(Firing, HandOverDuringTheAlarmBoxRemovesTheFiredLineNotTheNewFirst) {
    HandOver(Block({Record(1, 1, 7, 0, "fired")}));
    boxes.whileOpen = [&] {
        boxes.whileOpen = nullptr;
        HandOver(Block({Record(1, 1, 6, 0, "arrived meanwhile")}));
    };
    Tick(7, 0);
    EXPECT_EQ(Lines(), std::vector<std::u16string>{u"06:00 Wecken arrived meanwhile"});
    EXPECT_EQ(logic.NextAlarm(), At(6, 0));
}

TEST_F(Firing, PassedTimeFiresAtTheNextTickOutOfRangeHourNever) {
    // Packed as in At(), 07:75 is 1867 and below 12:00 at 3072, so it fires; 25:00 is 6400, above
    // 23:59 at 5947, and never falls due.
    HandOver(Block({Record(0, 1, 25, 0, "never"), Record(0, 1, 7, 75, "after seven"), Record(1, 1, 3, 0, "past")}));
    Tick(12, 0);
    Tick(12, 0);
    EXPECT_EQ(Lines(), std::vector<std::u16string>{u"25:00 Wecken never"});
    for (int hour = 0; hour < 24; ++hour) Tick(hour, 59);
    EXPECT_EQ(Lines().size(), 1u);
}

using Deleting = LogicTest;

TEST_F(Deleting, LineZeroMovesTheNextAlarmOthersLeaveIt) {
    HandOver(Block({Record(0, 1, 7, 0, "a"), Record(0, 1, 8, 0, "b"), Record(1, 1, 9, 0, "c")}));
    logic.List().Select(1);
    logic.DeleteEntry();
    EXPECT_EQ(logic.NextAlarm(), At(7, 0));
    logic.List().Select(0);
    logic.DeleteEntry();
    EXPECT_EQ(logic.NextAlarm(), At(9, 0));
    EXPECT_EQ(Lines(), std::vector<std::u16string>{u"09:00 Wecken c"});
    EXPECT_EQ(logic.List().Selection(), -1);
}

TEST_F(Deleting, NothingSelectedDoesNothingLastLineGraysItemsAndKeepsRunning) {
    HandOver(Block({Record(1, 1, 7, 0, "a")}));
    logic.DeleteEntry();
    EXPECT_EQ(Lines().size(), 1u);
    logic.List().Select(0);
    logic.DeleteEntry();
    EXPECT_TRUE(Lines().empty());
    EXPECT_FALSE(host.editItemsEnabled);
    EXPECT_EQ(logic.NextAlarm(), kNoAlarm);
    EXPECT_TRUE(log.empty()) << "deleting the last line does not end the program";
}

}  // namespace
}  // namespace alrm::testing
