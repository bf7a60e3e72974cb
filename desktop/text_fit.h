#pragma once

class QSize;
class QWidget;

namespace desktop {

// Dialog units come from the font's average character, so a translated text or
// another font can need more room than the resource gave its control.

// The size a control needs to show its text whole, never smaller than it is.
QSize NeededSize(const QWidget& control);

// Grows every control of the dialog whose text does not fit: a text on one
// line grows to the right, a wrapped text downwards. The controls after it and
// the group boxes around it move and grow along, and so does the dialog.
void GrowToShowTexts(QWidget& dialog);

}  // namespace desktop
