/*
 * Checks that no text of the installer's dialogs and boxes is cut off on the screen. Each test
 * opens its cases over a maximized backdrop, once for each screen font setting of the
 * instantiation, and expects an empty list of cut texts. The boxes are put together from the
 * installer's own constants and long sample paths, so a changed wording is measured without
 * touching the cases.
 */
#include "dialog_cases.h"
#include "progman/progman_texts.h"
#include "screen_texts.h"
#include "sequence/install_texts.h"
#include "sequence/system_reason.h"
#include "ui/qt_dialogs.h"

#include <cerrno>

namespace inskit {
namespace {

using desktop::BoxCase;

// Over the backdrop, as the installation shows them.
class ScreenTexts : public desktop::ScreenTexts {
protected:
    void SetUp() override {
        // The override hides the base's SetUp() of the same name, so it has to be called
        // explicitly.
        desktop::ScreenTexts::SetUp();
        backdrop_.showMaximized();
    }

    // Made together with the fixture, before SetUp() runs, so the QApplication must exist by then.
    // Dialogs and boxes get it as their parent.
    QWidget backdrop_;
};

// Every text of every dialog whole at the screen's scale and with a large
// default font, over the backdrop as the installation shows them.
TEST_P(ScreenTexts, DialogsAreShownWhole) {
    for (const DialogCase& dialog : kDialogs)
        EXPECT_EQ(CutIn(dialog.name,
                        [this, &dialog] {
                            // Built inside the callback, so each dialog gets its own QtDialogs,
                            // which is gone again when the callback returns.
                            QtDialogs dialogs(&backdrop_);
                            dialog.open(dialogs);
                        }),
                  std::vector<std::string>{})
            << dialog.name;
}

// Blanks, an umlaut and several levels make these paths long. kBoxes is built from them at
// start-up in order of definition, so they must stay above it.
const std::u16string kDisk = u"/media/anna_berg/J8_Diskette";
const std::u16string kProgramDir = u"/home/anna_berg/Daten mit Blank/Übersicht/TERMINE";

// Every box of the installer, with paths as long as a user's make them.
const BoxCase kBoxes[] = {
    {"directory-not-created", std::u16string(kCannotCreateDirectory), std::nullopt, kFailureStyle},
    {"not-a-whole-path", u"„Daten mit Blank/Übersicht/TERMINE“" + std::u16string(kNotAWholePath), std::nullopt,
     kNotAWholePathStyle},
    {"program-disk", std::u16string(kProgramDiskPrompt) + kDisk + std::u16string(kInsertSuffix),
     std::u16string(kProgramDiskCaption), kDiskPromptStyle},
    {"install-disk", std::u16string(kInstallDiskPrompt) + kDisk + std::u16string(kInsertSuffix),
     std::u16string(kInstallDiskCaption), kDiskPromptStyle},
    {"cannot-enter-directory", std::u16string(kCannotEnterDirectory), std::nullopt, kFailureStyle},
    {"archiver-not-started",
     std::u16string(kArchiverNotStarted) + u"11: keine Berechtigung oder kein ausführbares Programm.", std::nullopt,
     kFailureStyle},
    {"marker-missing", std::u16string(kMarkerMissing) + u"VIVIZE3.EXE" + std::u16string(kMarkerMissingSuffix),
     std::nullopt, kFailureStyle},
    {"archiver-failed",
     std::u16string(kArchiverFailed) + u"2" + std::u16string(kArchiverFailedMiddle) + u"DOKU!.LZH" +
         std::u16string(kArchiveListSeparator) + u"PROGRAMM.LZH" + std::u16string(kArchiveListLast) + u"WECKER.LZH" +
         std::u16string(kArchivesFrom) + kDisk + std::u16string(kArchiversFailedSuffix) +
         u"\n\nSkipped J8W.EXE : Read only!\nSkipped J8FEED.EXE : disk full\nCan't create file : 'bestell.txt'\n" +
         std::u16string(kMoreReasons) + u"7" + std::u16string(kMoreReasonsSuffix),
     std::nullopt, kFailureStyle},
    {"cannot-open", kProgramDir + u"/HANDBUCH.WRI" + std::u16string(kCannotOpen) + u"2: Datei nicht gefunden.",
     std::nullopt, kFailureStyle},
    {"opener-missing",
     std::u16string(kOpenerMissing) + u"xdg-open" + std::u16string(kOpenerMissingMiddle) + kProgramDir +
         std::u16string(kOpenerMissingSuffix),
     std::nullopt, kFailureStyle},
    {"no-dde-link", std::u16string(kNoDdeLink), std::u16string(kErrorCaption), kDdeErrorStyle},
    {"dde-execute-failed", std::u16string(kExecuteFailed), std::u16string(kErrorCaption), kDdeErrorStyle},
    {"menu-not-written",
     u"/home/anna_berg/Daten mit Blank/Übersicht/applications/j8-J8-Wecker.desktop" + std::u16string(kMenuNotWritten) +
         SystemReason(ENOTDIR) + std::u16string(kMenuNotWrittenSuffix),
     std::nullopt, kMenuErrorStyle},
};

TEST_P(ScreenTexts, BoxesAreShownWhole) { ExpectBoxesWhole(kBoxes, &backdrop_); }

// Without an instantiation the TEST_P bodies above would not run at all.
INSTANTIATE_SCREEN_FONTS(ScreenTexts);

}  // namespace
}  // namespace inskit
