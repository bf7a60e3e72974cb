/*
 * Shows real message boxes, once per screen font, and fails when the pixels of a text reach the
 * edge of its area. Show does not return while the box is open, so a timer started beforehand
 * inspects the box from inside the modal event loop, saves a picture of it and then closes it.
 */
#include "message_box.h"
#include "qt_message_boxes.h"
#include "screen_fonts.h"
#include "text_ink.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace desktop {
namespace {

struct BoxCase {
    const char* name;
    std::u16string text;
    std::u16string caption;
    unsigned style;
};

const BoxCase kBoxes[] = {
    {"DiskPromptWithUnderscores",
     u"Bitte die Programmdiskette in Laufwerk /home/anna_berg/j8_disketten/laufwerk_a_gross einlegen!", u"Achtung",
     MB_OKCANCEL | MB_ICONEXCLAMATION},
    {"ArchiverFailed",
     u"ZOK ist mit Status 2 beendet: DOKU!.LZH, PROGRAMM.LZH und WECKER.LZH aus /media/anna_berg/Diskette_1 wurden "
     u"nicht vollständig ausgepackt!",
     u"Fehler", MB_TASKMODAL | MB_ICONHAND},
    {"OneLine", u"Ungültige Uhrzeit!", u"Fehler", MB_TASKMODAL | MB_ICONEXCLAMATION},
    {"SingleInstance", u"Diese Anwendung kann nur einmal ausgeführt werden!", u"Wecker:", MB_TASKMODAL | MB_ICONHAND},
};

class BoxTexts : public ScreenFontTest {};

// Every line of every box is shown down to its lowest pixel (descenders and
// underscores), with the screen's scale and a large default font.
TEST_P(BoxTexts, AreShownWhole) {
    for (const BoxCase& c : kBoxes) {
        std::vector<std::string> cut;
        QTimer::singleShot(100, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            cut = CutTexts(*box, Picture(c.name));
            // Ends the modal loop so that Show returns. The findings are stored in cut before
            // this, ready for the comparison after Show; the references the callback holds stay
            // valid because Show is still running.
            box->defaultButton()->click();
        });
        QtMessageBoxes().Show(c.text, c.caption, c.style);
        EXPECT_EQ(cut, std::vector<std::string>{}) << c.name;
    }
}

INSTANTIATE_SCREEN_FONTS(BoxTexts);

}  // namespace
}  // namespace desktop
