#include "dialog_cases.h"
#include "modal.h"
#include "progman/progman_texts.h"
#include "screen_fonts.h"
#include "sequence/install_texts.h"
#include "sequence/system_reason.h"
#include "text_ink.h"
#include "ui/qt_dialogs.h"

#include <desktop/qt_message_boxes.h>

#include <QTest>
#include <cerrno>
#include <functional>
#include <optional>

namespace inskit {
namespace {

class ScreenTexts : public desktop::ScreenFontTest {
protected:
    void SetUp() override {
        desktop::ScreenFontTest::SetUp();
        backdrop_.showMaximized();
    }

    // The texts that `open` shows cut in the window it opens over the backdrop,
    // which is then left with Escape.
    std::vector<std::string> CutIn(const char* name, const std::function<void(QWidget& backdrop)>& open) {
        std::vector<std::string> cut;
        WhenModalOpens([&cut, name](QWidget* shown) {
            cut = desktop::CutTexts(*shown, Picture(name));
            QTest::keyClick(shown, Qt::Key_Escape);
        });
        open(backdrop_);
        return cut;
    }

private:
    QWidget backdrop_;
};

// Every text of every dialog whole at the screen's scale and with a large
// default font, over the backdrop as the installation shows them.
TEST_P(ScreenTexts, DialogsAreShownWhole) {
    for (const DialogCase& dialog : kDialogs)
        EXPECT_EQ(CutIn(dialog.name,
                        [&dialog](QWidget& backdrop) {
                            QtDialogs dialogs(&backdrop);
                            dialog.open(dialogs);
                        }),
                  std::vector<std::string>{})
            << dialog.name;
}

struct BoxCase {
    const char* name;
    std::u16string text;
    std::optional<std::u16string> caption;
    unsigned style;
};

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

TEST_P(ScreenTexts, BoxesAreShownWhole) {
    for (const BoxCase& box : kBoxes)
        EXPECT_EQ(CutIn(box.name,
                        [&box](QWidget& backdrop) {
                            desktop::QtMessageBoxes(&backdrop).Show(box.text, box.caption, box.style);
                        }),
                  std::vector<std::string>{})
            << box.name;
}

INSTANTIATE_SCREEN_FONTS(ScreenTexts);

}  // namespace
}  // namespace inskit
