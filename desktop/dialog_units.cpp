/*
 * Measures a font once, then scales dialog rectangles to whole pixels from the two base sizes.
 */
#include "dialog_units.h"

#include <QFontMetrics>

namespace desktop {
namespace {

// Rounds halves up: 10 units at base width 7 give (70 + 2) / 4 = 18.
int MulDiv(int value, int numerator, int denominator) { return (value * numerator + denominator / 2) / denominator; }

}  // namespace

DialogUnits::DialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    // Windows averages the width of the 52 letters.
    const int letters =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Rounds too: 390 pixels give 15, then 16 / 2 = 8.
    baseWidth_ = (letters / 26 + 1) / 2;
    baseHeight_ = metrics.height();
}

QRect DialogUnits::ToPixels(int x, int y, int cx, int cy) const {
    return QRect(MulDiv(x, baseWidth_, 4), MulDiv(y, baseHeight_, 8), MulDiv(cx, baseWidth_, 4),
                 MulDiv(cy, baseHeight_, 8));
}

}  // namespace desktop
