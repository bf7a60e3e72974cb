/*
 * Enlarges controls whose text needs more room than they have, and shifts their neighbours so the
 * layout keeps its order. GrowToShowTexts goes through the dialog's direct children, asks
 * NeededSize for each and hands a shortage to Push, first in width, then in height. Push changes
 * geometries at once, so a later control is handled where the earlier pushes left it.
 */
#include "text_fit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <algorithm>
#include <vector>

namespace desktop {
namespace {

// One pixel of rounding between neighbours in dialog units.
constexpr int kTolerance = 1;

// A label of one line grows to the right, a wrapped one downwards.
QSize LabelSize(const QLabel& label) {
    const QFontMetrics metrics(label.font());
    // Below two lines of height a label counts as one line even with word wrap on: with a font
    // height of 16, a label 20 high grows to the right, since 20 < 32.
    if (!label.wordWrap() || label.height() < 2 * metrics.height())
        return label.size().expandedTo(metrics.size(Qt::TextShowMnemonic, label.text()));
    // The width of 0 never wins in expandedTo, so only the height can grow.
    return label.size().expandedTo(QSize(0, label.heightForWidth(label.width())));
}

QSize ButtonSize(const QAbstractButton& button) {
    // The style knows the indicator of radio buttons and check boxes.
    if (qobject_cast<const QRadioButton*>(&button) != nullptr || qobject_cast<const QCheckBox*>(&button) != nullptr)
        return button.size().expandedTo(button.sizeHint());
    const QSize text = QFontMetrics(button.font()).size(Qt::TextShowMnemonic, button.text());
    const int frame = button.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &button);
    const int margin = button.style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, &button);
    // The frame counts on both sides, the margin once and in the width alone: a text of 60x16 with
    // frame 2 and margin 6 needs 70x20, so a button of 75x23 stays as it is.
    return button.size().expandedTo(text + QSize(2 * frame + margin, 2 * frame));
}

// How far a rectangle reaches along the axis, and where it lies across it.
struct Span {
    int start;
    // One past the last pixel: y 10 and height 20 end at 30.
    int end;
};

Span Along(const QRect& r, Qt::Orientation axis) {
    return axis == Qt::Vertical ? Span{r.y(), r.y() + r.height()} : Span{r.x(), r.x() + r.width()};
}

Span Across(const QRect& r, Qt::Orientation axis) {
    return Along(r, axis == Qt::Vertical ? Qt::Horizontal : Qt::Vertical);
}

// Ends are exclusive, so spans that merely touch, such as 0 to 10 and 10 to 20, do not overlap.
bool Overlap(Span a, Span b) { return a.start < b.end && b.start < a.end; }

QRect Grown(QRect r, int delta, Qt::Orientation axis) {
    return axis == Qt::Vertical ? r.adjusted(0, 0, 0, delta) : r.adjusted(0, 0, delta, 0);
}

QRect Moved(QRect r, int delta, Qt::Orientation axis) {
    return axis == Qt::Vertical ? r.translated(0, delta) : r.translated(delta, 0);
}

// Grows `grown` by `delta`: group boxes around it grow too, and every control
// that comes after it or after a moved control, along the axis, moves.
void Push(const std::vector<QWidget*>& controls, QWidget* grown, int delta, Qt::Orientation axis) {
    const QRect old = grown->geometry();
    // A work list that gets longer while the loop below runs over it, hence the index there
    // instead of iterators.
    std::vector<QRect> pushing = {old};
    std::vector<QWidget*> moving;
    std::vector<QWidget*> enclosing;
    for (QWidget* control : controls)
        if (control != grown && qobject_cast<QGroupBox*>(control) != nullptr && control->geometry().contains(old))
            enclosing.push_back(control);
    // The far edge of an enclosing group box shifts by `delta` as well, so it pushes what follows
    // it just as the grown control does.
    for (QWidget* container : enclosing) pushing.push_back(container->geometry());
    for (std::size_t next = 0; next < pushing.size(); ++next) {
        for (QWidget* control : controls) {
            const QRect r = control->geometry();
            // A control is taken at most once; that ends the loop and keeps a control reached from
            // two sides from moving twice.
            const bool taken = control == grown || std::find(moving.begin(), moving.end(), control) != moving.end() ||
                               std::find(enclosing.begin(), enclosing.end(), control) != enclosing.end();
            // With the pusher ending at 50, a control starting at 49 still counts as after it, one
            // at 48 does not. It must also share some of the cross axis, or it stays put.
            if (!taken && Along(r, axis).start >= Along(pushing[next], axis).end - kTolerance &&
                Overlap(Across(r, axis), Across(pushing[next], axis))) {
                moving.push_back(control);
                pushing.push_back(r);
            }
        }
    }
    // Geometries change only from here on, because the search above compares old positions with
    // each other.
    grown->setGeometry(Grown(old, delta, axis));
    for (QWidget* container : enclosing) container->setGeometry(Grown(container->geometry(), delta, axis));
    for (QWidget* control : moving) control->setGeometry(Moved(control->geometry(), delta, axis));
}

QRect Extent(const std::vector<QWidget*>& controls) {
    QRect extent;
    for (const QWidget* control : controls) extent |= control->geometry();
    return extent;
}

}  // namespace

// An empty label falls through to its present size. A group box can only ask for more width, as
// its height follows from the controls inside.
QSize NeededSize(const QWidget& control) {
    if (const auto* label = qobject_cast<const QLabel*>(&control); label != nullptr && !label->text().isEmpty())
        return LabelSize(*label);
    if (const auto* button = qobject_cast<const QAbstractButton*>(&control)) return ButtonSize(*button);
    if (const auto* group = qobject_cast<const QGroupBox*>(&control))
        return group->size().expandedTo(QSize(group->minimumSizeHint().width(), 0));
    return control.size();
}

void GrowToShowTexts(QWidget& dialog) {
    std::vector<QWidget*> controls;
    for (QWidget* child : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow()) controls.push_back(child);
    // Taken before the first push, as the measure of how far the contents spread.
    const QRect before = Extent(controls);
    for (QWidget* control : controls) {
        const QSize need = NeededSize(*control);
        if (const int wider = need.width() - control->width(); wider > 0)
            Push(controls, control, wider, Qt::Horizontal);
        if (const int taller = need.height() - control->height(); taller > 0)
            Push(controls, control, taller, Qt::Vertical);
    }
    const QRect after = Extent(controls);
    // The dialog gains what the outer edges gained, which keeps its margins: a right edge going
    // from 200 to 212 makes it 12 wider.
    const QSize grown(std::max(0, after.right() - before.right()), std::max(0, after.bottom() - before.bottom()));
    if (!grown.isNull()) dialog.setFixedSize(dialog.size() + grown);
}

}  // namespace desktop
