/*
 * Checks that showing a dialog enlarges controls whose texts do not fit and moves their
 * neighbours, and that nothing moves when the texts fit. Expected places are converted from the
 * template's units with the dialog's own font and shifted by the measured growth, so they hold for
 * whatever font the system supplies.
 */
#include "dialog_units.h"
#include "resource_dialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace desktop {
namespace {

constexpr std::u16string_view kLongWords =
    u"Dieser Text braucht viel mehr Zeilen, als die Vorlage ihm an Platz gegeben hat, weit mehr.";

// Control 2 lies to the right of the title in the same row, and control 4 below the wrapped text,
// which ends at 20 + 20 = 40. Control 5 is level with that text but starts at 56, to the right of
// its edge at 4 + 40 = 44.
constexpr ControlTemplate kControls[] = {
    {1, ControlKind::LeftText, u"Ein viel zu langer Titel", 4, 4, 20, 10},
    {2, ControlKind::PushButton, u"Rechts", 30, 4, 30, 12},
    {3, ControlKind::LeftText, kLongWords, 4, 20, 40, 20},
    {4, ControlKind::CheckBox, u"Darunter", 4, 44, 50, 12},
    {5, ControlKind::PushButton, u"Daneben", 56, 24, 40, 12},
};
constexpr DialogTemplate kDialog = {0x80C80080, u"Probe", u"Helv", 8, 0, 0, 100, 60, kControls};

QRect Units(const QWidget& dialog, int x, int y, int cx, int cy) {
    return DialogUnits(dialog.font()).ToPixels(x, y, cx, cy);
}

// A one-line text grows to the right and pushes what is beside it; a wrapped
// text grows downwards and pushes what is below it; the dialog grows with them.
TEST(TextFit, ControlsGrowUntilTheirTextsFitAndPushTheirNeighbours) {
    ResourceDialog dialog(kDialog, nullptr);
    // The fitting happens on the first show, so geometry is read only after this.
    dialog.show();
    const QWidget* title = dialog.Control(1);
    const auto* words = qobject_cast<const QLabel*>(dialog.Control(3));
    const QFontMetrics metrics(dialog.font());

    const int wider = title->width() - Units(dialog, 4, 4, 20, 10).width();
    EXPECT_GE(title->width(), metrics.horizontalAdvance(QStringLiteral("Ein viel zu langer Titel")));
    EXPECT_GT(wider, 0);
    // The button moves by exactly what the title gained, which keeps the gap between them.
    EXPECT_EQ(dialog.Control(2)->geometry(), Units(dialog, 30, 4, 30, 12).translated(wider, 0));

    const int taller = words->height() - Units(dialog, 4, 20, 40, 20).height();
    EXPECT_GT(taller, 0);
    // The wrapped text keeps its width and gains lines only, so its neighbour at the side has no
    // reason to move.
    EXPECT_EQ(words->width(), Units(dialog, 4, 20, 40, 20).width());
    EXPECT_GE(words->height(), words->heightForWidth(words->width()));
    EXPECT_EQ(dialog.Control(4)->geometry(), Units(dialog, 4, 44, 50, 12).translated(0, taller));
    EXPECT_EQ(dialog.Control(5)->geometry(), Units(dialog, 56, 24, 40, 12));

    const QSize resource = Units(dialog, 0, 0, 100, 60).size();
    EXPECT_EQ(dialog.height(), resource.height() + taller);
    // The width has only a lower bound: button 2 ended at 60 of 100 units, so the push may be
    // absorbed by the free space at the right. The next check makes sure that the button is still
    // inside.
    EXPECT_GE(dialog.width(), resource.width());
    EXPECT_TRUE(dialog.rect().contains(dialog.Control(2)->geometry()));
}

// Texts that fit leave the resource's layout exactly as it is.
TEST(TextFit, FittingTextsChangeNothing) {
    constexpr ControlTemplate kRoomy[] = {{1, ControlKind::LeftText, u"Kurz", 4, 4, 80, 10}};
    ResourceDialog dialog({0x80C80080, u"", u"Helv", 8, 0, 0, 100, 30, kRoomy}, nullptr);
    dialog.show();
    EXPECT_EQ(dialog.Control(1)->geometry(), Units(dialog, 4, 4, 80, 10));
    EXPECT_EQ(dialog.size(), Units(dialog, 0, 0, 100, 30).size());
}

}  // namespace
}  // namespace desktop
