#include "alarm_constants.h"
#include "alarm_window.h"
#include "logic_fixture.h"
#include "alarm_services.h"
#include "qt_editor_dialog.h"
#include "qt_message_boxes.h"
#include "resource_dialog.h"
#include "resources.h"
#include "screen_texts.h"

namespace alrm::testing {
namespace {

using desktop::BoxCase;
class ScreenTexts : public desktop::ScreenTexts {};

// The editor filled as for a line with an underscore in its text, and the about
// box: every text whole at the screen's scale and with a large default font.
TEST_P(ScreenTexts, DialogsAreShownWhole) {
    EXPECT_EQ(CutIn("ALRMEDIT",
                    [] {
                        EditorRecord record{u"Zahnarzt_Termin, Gyula", 1, 0, u"23:54"};
                        QtEditorDialog(nullptr).Run(record);
                    }),
              std::vector<std::string>{});
    EXPECT_EQ(CutIn("UEBERDLG", [] { desktop::ResourceDialog(UEBERDLG, nullptr).exec(); }), std::vector<std::string>{});
}

// The list's lines whole, the first one's capital umlaut too, at the top of the
// list right below the menu bar.
TEST_P(ScreenTexts, ListLinesAreShownWhole) {
    FakeClock clock;
    clock.now = {0, 0};
    desktop::QtMessageBoxes boxes;
    EventLog log;
    RecordingStarter starter{log};
    AlarmWindow window(clock, boxes, starter);
    for (const char16_t* line : {u"07:00 Wecken Ölwechsel", u"08:15 Wecken Äpfel für Österreich holen",
                                 u"09:30 Ausführen Zahnarzt_Termin, Gyula"})
        window.Logic().List().AddLine(line);
    window.resize(window.sizeHint().expandedTo(QSize(500, 300)));
    window.show();
    EXPECT_EQ(desktop::CutTexts(window, Picture("list")), std::vector<std::string>{});
}

// Every box of the alarm clock, with texts as long as a user's lines make them.
const BoxCase kBoxes[] = {
    {"alarm", u"Zahnarzt_Termin bei Dr. Gyula Jäger, Praxis am Königsplatz", std::u16string(kAlarmCaption),
     kWarningStyle},
    {"start-error", u"/home/anna_berg/Daten mit Blank/bin/kalender_erinnerung.sh: Datei nicht gefunden!",
     std::u16string(kStartErrorCaption), kStopStyle},
    {"missing-kind", std::u16string(kMissingKindText), std::u16string(kEditorCaption), kWarningStyle},
    {"bad-time", std::u16string(kBadTimeText), std::nullopt, kWarningStyle},
    {"past-time", std::u16string(kPastTimeText) + u"07:30" + std::u16string(kPastTimeTail),
     std::u16string(kEditorCaption), kWarningStyle},
    {"busy", std::u16string(kBusyText), std::u16string(kBusyCaption), kStopStyle},
    {"second-instance", std::u16string(kSingleInstanceText), std::u16string(kSingleInstanceCaption), kStopStyle},
};

TEST_P(ScreenTexts, BoxesAreShownWhole) { ExpectBoxesWhole(kBoxes, nullptr); }

INSTANTIATE_SCREEN_FONTS(ScreenTexts);

}  // namespace
}  // namespace alrm::testing
