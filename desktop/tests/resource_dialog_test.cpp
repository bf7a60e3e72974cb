/*
 * Builds a small dialog from a constant template and checks where its controls are placed, how a
 * record is copied into them and back, and how mnemonics act. Each test makes its own dialog from
 * the same template. Only the mnemonic test shows it, because key presses need an active window.
 */
#include "dialog_units.h"
#include "resource_dialog.h"
#include "message_box.h"
#include "transfer.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace desktop {
namespace {

// The label stands directly before the edit, which is expected to become its buddy. The last
// number of the edit limits its text to 5 characters.
constexpr ControlTemplate kControls[] = {
    {IDC_STATIC, ControlKind::LeftText, u"&Name:", 4, 8, 20, 10},
    {10, ControlKind::Edit, u"", 28, 8, 80, 12, 5},
    {11, ControlKind::CheckBox, u"&Ja", 4, 24, 40, 12},
    {IDOK, ControlKind::DefaultPushButton, u"O&k", 60, 40, 32, 12},
};
constexpr DialogTemplate kDialog = {0x80C80080, u"Probe", u"Helv", 8, 10, 20, 120, 60, kControls};

TEST(ResourceDialog, ControlsArePlacedInDialogUnitsOfTheDialogFont) {
    ResourceDialog dialog(kDialog, nullptr);
    const DialogUnits units(dialog.font());
    ASSERT_GT(units.BaseWidth(), 0);
    EXPECT_EQ(dialog.windowTitle(), "Probe");
    EXPECT_EQ(dialog.size(), units.ToPixels(0, 0, 120, 60).size());
    QWidget* edit = dialog.Control(10);
    ASSERT_NE(edit, nullptr);
    // A horizontal unit is a quarter of the base width, a vertical one an eighth of the base
    // height. Adding half the divisor rounds to the nearest pixel: with a base height of 15, 12
    // units are 180 / 8 = 22.5 and become 23.
    EXPECT_EQ(edit->geometry(), QRect((28 * units.BaseWidth() + 2) / 4, units.BaseHeight(), 20 * units.BaseWidth(),
                                      (12 * units.BaseHeight() + 4) / 8));
    auto* ok = qobject_cast<QPushButton*>(dialog.Control(IDOK));
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->isDefault());
    auto* label = dialog.findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->buddy(), edit);
}

TEST(ResourceDialog, TransferRecordFillsAndReadsTheControls) {
    std::u16string text = u"abcdefgh";
    std::uint16_t yes = 1;
    // The record holds the addresses of the variables, so the same record serves both directions
    // and reading back changes text and yes.
    const TransferField record[] = {{10, &text}, {11, &yes}};
    ResourceDialog dialog(kDialog, nullptr);
    TransferToControls(dialog, record);
    auto* edit = qobject_cast<QLineEdit*>(dialog.Control(10));
    auto* check = qobject_cast<QCheckBox*>(dialog.Control(11));
    EXPECT_EQ(edit->text(), "abcde");  // the control's limit
    EXPECT_TRUE(check->isChecked());

    edit->setText(QStringLiteral("7:30"));
    check->setChecked(false);
    TransferFromControls(dialog, record);
    EXPECT_EQ(text, u"7:30");
    EXPECT_EQ(yes, 0);
}

// A check box reached by its mnemonic changes at once, and Return right after
// it accepts the dialog with the change, as the user typed them.
TEST(ResourceDialog, MnemonicActsBeforeTheNextKey) {
    ResourceDialog dialog(kDialog, nullptr);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    auto* check = qobject_cast<QCheckBox*>(dialog.Control(11));
    QTest::keyClick(&dialog, Qt::Key_J, Qt::AltModifier);
    EXPECT_TRUE(check->isChecked());
    EXPECT_EQ(dialog.focusWidget(), check);
    // This press takes back the first one, and Return follows without a pause. A change put off to
    // a later event would leave the box still checked at the end.
    QTest::keyClick(&dialog, Qt::Key_J, Qt::AltModifier);
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(check->isChecked());
}

}  // namespace
}  // namespace desktop
