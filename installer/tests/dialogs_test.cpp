/*
 * Opens the dialogs of QtDialogs and checks their texts, geometry and results through the numeric
 * ids of their controls. The calls block until the dialog is closed, so each test sets up a
 * ModalAnswer first; its handler looks at the widgets while the dialog is open and then clicks a
 * button to let the call return. What the dialog gave back is compared after that. Answered() is
 * checked as well, because the expectations inside a handler that never ran would otherwise be
 * missed without a word.
 */
#include "modal.h"
#include "ui/qt_dialogs.h"

#include <desktop/dialog_units.h>

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace inskit {
namespace {

// Expected places are given in dialog units and converted with the dialog's own font, so the tests
// hold whatever font the machine uses.
QRect Units(QWidget* dialog, int x, int y, int cx, int cy) {
    return desktop::DialogUnits(dialog->font()).ToPixels(x, y, cx, cy);
}

TEST(DirectoryDialog, ShowsTheProposalAndGivesBackWhatWasTyped) {
    std::string buffer = "/home/anna/.local/share/TERMINE";
    const ModalAnswer answer([](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Programmverzeichnis");
        EXPECT_FALSE(dialog->windowFlags().testFlag(Qt::WindowSystemMenuHint));
        EXPECT_EQ(ControlOf<QLabel>(dialog, 100)->text(), "Bitte das &Programmverzeichnis eingeben:");
        auto* edit = ControlOf<QLineEdit>(dialog, 101);
        EXPECT_EQ(edit->text(), "/home/anna/.local/share/TERMINE");
        // One less than the 256 passed to InputDirectory below.
        EXPECT_EQ(edit->maxLength(), 255);
        EXPECT_EQ(edit->geometry(), Units(dialog, 10, 20, 160, 12));
        EXPECT_EQ(ControlOf<QPushButton>(dialog, 2)->text(), "Abbruch");
        EXPECT_EQ(ControlOf<QPushButton>(dialog, 2)->geometry(), Units(dialog, 93, 42, 40, 14));
        EXPECT_EQ(dialog->size(), Units(dialog, 0, 0, 180, 64).size());
        edit->setText("/opt/kalender/");
        QTest::mouseClick(ControlOf<QPushButton>(dialog, 1), Qt::LeftButton);
    });
    QtDialogs dialogs(nullptr);
    EXPECT_TRUE(
        dialogs.InputDirectory(u"Programmverzeichnis", u"Bitte das &Programmverzeichnis eingeben:", buffer, 256));
    EXPECT_TRUE(answer.Answered());
    // The trailing slash is kept: the text comes back as it was typed, not as a tidied path.
    EXPECT_EQ(buffer, "/opt/kalender/");
}

TEST(DirectoryDialog, AbbruchKeepsTheBuffer) {
    std::string buffer = "/x";
    const ModalAnswer answer([](QWidget* dialog) {
        // The text is changed before button 2 is clicked, so a dialog that wrote to the buffer
        // while the user types would leave /y in it and fail.
        ControlOf<QLineEdit>(dialog, 101)->setText("/y");
        QTest::mouseClick(ControlOf<QPushButton>(dialog, 2), Qt::LeftButton);
    });
    QtDialogs dialogs(nullptr);
    EXPECT_FALSE(dialogs.InputDirectory(u"c", u"p", buffer, 256));
    EXPECT_TRUE(answer.Answered());
    EXPECT_EQ(buffer, "/x");
}

TEST(PresetDialog, GermanyIsCheckedAndTheChoiceComesBack) {
    // The third preset goes in, yet button 101 is expected to be checked: the dialog does not
    // start from the caller's choice. Clicking 102 then has to turn {0, 0, 1} into {0, 1, 0}, so
    // the old mark must be cleared too.
    PresetChoice choice = {0, 0, 1};
    const ModalAnswer answer([](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Voreinstellung");
        // The question takes more lines than the resource gave it; what lies
        // below it moves down by as much, the buttons beside it stay.
        auto* question = ControlOf<QLabel>(dialog, 105);
        EXPECT_EQ(question->pos(), Units(dialog, 6, 11, 73, 28).topLeft());
        // Taken from the label as shown, because the number of lines depends on the font. If the
        // question needs 10 pixels more than its 28 units, the dialog must be 10 pixels taller and
        // the group box 10 pixels lower, while button 2 keeps its place.
        const int grown = question->height() - Units(dialog, 6, 11, 73, 28).height();
        EXPECT_GE(grown, 0);
        const QPoint down(0, grown);
        EXPECT_EQ(dialog->size(), Units(dialog, 0, 0, 164, 102).size() + QSize(0, grown));
        EXPECT_TRUE(ControlOf<QRadioButton>(dialog, 101)->isChecked());
        EXPECT_FALSE(ControlOf<QRadioButton>(dialog, 103)->isChecked());
        EXPECT_EQ(ControlOf<QRadioButton>(dialog, 102)->text(), "Ös&terreich");
        EXPECT_EQ(ControlOf<QRadioButton>(dialog, 102)->geometry(), Units(dialog, 9, 66, 64, 12).translated(down));
        EXPECT_EQ(ControlOf<QGroupBox>(dialog, 104)->title(), "Kalender:");
        EXPECT_EQ(ControlOf<QGroupBox>(dialog, 104)->geometry(), Units(dialog, 6, 43, 76, 55).translated(down));
        EXPECT_EQ(question->text(), "Welches Kalendarium soll voreingestellt werden?");
        EXPECT_EQ(ControlOf<QPushButton>(dialog, 1)->text(), "O&k");
        EXPECT_TRUE(ControlOf<QPushButton>(dialog, 1)->isDefault());
        EXPECT_EQ(ControlOf<QPushButton>(dialog, 2)->geometry(), Units(dialog, 95, 60, 56, 12));
        // The radio buttons must follow each other directly in the focus chain, so that the
        // keyboard goes through them in the order shown.
        EXPECT_EQ(ControlOf<QRadioButton>(dialog, 101)->nextInFocusChain(), ControlOf<QRadioButton>(dialog, 102));
        QTest::mouseClick(ControlOf<QRadioButton>(dialog, 102), Qt::LeftButton);
        QTest::mouseClick(ControlOf<QPushButton>(dialog, 1), Qt::LeftButton);
    });
    QtDialogs dialogs(nullptr);
    EXPECT_TRUE(dialogs.ChoosePreset(choice));
    EXPECT_TRUE(answer.Answered());
    EXPECT_EQ(choice, (PresetChoice{0, 1, 0}));
}

TEST(PresetDialog, AbbrechenEndsWithoutAChoice) {
    PresetChoice choice = {1, 0, 0};
    const ModalAnswer answer([](QWidget* dialog) {
        // A preset other than the caller's is picked before button 2 is clicked; if it leaked out,
        // the choice would read {0, 0, 1} instead of {1, 0, 0}.
        QTest::mouseClick(ControlOf<QRadioButton>(dialog, 103), Qt::LeftButton);
        QTest::mouseClick(ControlOf<QPushButton>(dialog, 2), Qt::LeftButton);
    });
    QtDialogs dialogs(nullptr);
    EXPECT_FALSE(dialogs.ChoosePreset(choice));
    EXPECT_TRUE(answer.Answered());
    EXPECT_EQ(choice, (PresetChoice{1, 0, 0}));
}

TEST(LastDialog, HasNoTitleBarButAFrameAndShowsTheInstallersIcon) {
    const ModalAnswer answer([](QWidget* dialog) {
        EXPECT_FALSE(dialog->windowFlags().testFlag(Qt::WindowTitleHint));
        EXPECT_EQ(dialog->windowTitle(), "J8 installieren");
        const QImage image = dialog->grab().toImage();
        const QColor edge = dialog->palette().color(QPalette::WindowText);
        // Two opposite corners are enough to touch all four sides: the first pixel lies on the top
        // and left edges, the last one on the bottom and right edges.
        for (const QPoint corner : {QPoint(0, 0), QPoint(image.width() - 1, image.height() - 1)})
            EXPECT_EQ(image.pixelColor(corner), edge) << corner.x() << "," << corner.y();
        // A dialog filled with a single colour inside its outermost line of pixels would fail
        // here.
        EXPECT_NE(image.pixelColor(2, image.height() / 2), image.pixelColor(image.width() / 2, image.height() - 10));
        EXPECT_EQ(dialog->size(), Units(dialog, 0, 0, 158, 76).size());
        EXPECT_EQ(ControlOf<QLabel>(dialog, 101)->text(), "Das war's schon!");
        EXPECT_EQ(ControlOf<QLabel>(dialog, 102)->text(), "Die Installation von J8 ist abgeschlossen!");
        auto* icon = ControlOf<QLabel>(dialog, 103);
        EXPECT_FALSE(icon->pixmap().isNull());
        EXPECT_EQ(icon->geometry(), Units(dialog, 12, 9, 17, 17));
        QTest::mouseClick(ControlOf<QPushButton>(dialog, 1), Qt::LeftButton);
    });
    QtDialogs dialogs(nullptr);
    // ShowLast returns nothing, so Answered() is the only sign out here that the dialog came up.
    dialogs.ShowLast();
    EXPECT_TRUE(answer.Answered());
}

}  // namespace
}  // namespace inskit
