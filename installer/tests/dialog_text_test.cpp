#include "modal.h"
#include "ui/qt_dialogs.h"

#include "screen_fonts.h"
#include "text_ink.h"

#include <QTest>
#include <functional>

namespace inskit {
namespace {

struct DialogCase {
    const char* name;
    std::function<void(QtDialogs&)> open;
};

const DialogCase kDialogs[] = {
    {"Programmverzeichnis",
     [](QtDialogs& dialogs) {
         std::string buffer = "/home/anna_berg/.local/share/TERMINE";
         dialogs.InputDirectory(u"Programmverzeichnis", u"Bitte das &Programmverzeichnis eingeben:", buffer, 256);
     }},
    {"KALDLG",
     [](QtDialogs& dialogs) {
         PresetChoice choice = {1, 0, 0};
         dialogs.ChoosePreset(choice);
     }},
    {"LASTDLG", [](QtDialogs& dialogs) { dialogs.ShowLast(); }},
};

class DialogTexts : public desktop::ScreenFontTest {};

// Every text of every dialog whole at the screen's scale and with a large
// default font, over the backdrop as the installation shows them.
TEST_P(DialogTexts, AreShownWhole) {
    QWidget backdrop;
    backdrop.showMaximized();
    QtDialogs dialogs(&backdrop);
    for (const DialogCase& dialog : kDialogs) {
        std::vector<std::string> cut;
        WhenModalOpens([&](QWidget* shown) {
            cut = desktop::CutTexts(*shown, Picture(dialog.name));
            QTest::keyClick(shown, Qt::Key_Escape);
        });
        dialog.open(dialogs);
        EXPECT_EQ(cut, std::vector<std::string>{}) << dialog.name;
    }
}

INSTANTIATE_SCREEN_FONTS(DialogTexts);

}  // namespace
}  // namespace inskit
