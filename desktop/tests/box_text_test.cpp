#include "message_box.h"
#include "screen_texts.h"

#include <gtest/gtest.h>

namespace desktop {
namespace {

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

class BoxTexts : public ScreenTexts {};

// Every line of every box is shown down to its lowest pixel (descenders and
// underscores), with the screen's scale and a large default font.
TEST_P(BoxTexts, AreShownWhole) { ExpectBoxesWhole(kBoxes, nullptr); }

INSTANTIATE_SCREEN_FONTS(BoxTexts);

}  // namespace
}  // namespace desktop
