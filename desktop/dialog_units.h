#pragma once

#include <QFont>
#include <QRect>

namespace desktop {

// Converts dialog units to pixels with the dialog font's metrics: x counts in
// quarters of the average character width, y in eighths of the character height.
class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);
    int BaseWidth() const { return baseWidth_; }
    int BaseHeight() const { return baseHeight_; }
    QRect ToPixels(int x, int y, int cx, int cy) const;

private:
    int baseWidth_;
    int baseHeight_;
};

}  // namespace desktop
