#include "text_ink.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCoreApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <optional>

namespace desktop {
namespace {

// The pixels in which two pictures differ within `area`, as the smallest
// rectangle that holds them all; none when they are alike there.
std::optional<QRect> Difference(const QImage& a, const QImage& b, const QRect& area) {
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) bounds |= QRect(x, y, 1, 1);
    if (bounds.isNull()) return std::nullopt;
    return bounds;
}

// The window pictured with the text of `control` drawn in a transparent colour,
// selected or not: the control's frame, indicator and background stay.
QImage WithoutText(QWidget& window, QWidget& control, QPalette::ColorRole role) {
    const QPalette saved = control.palette();
    QPalette blank = saved;
    blank.setColor(role, Qt::transparent);
    blank.setColor(QPalette::HighlightedText, Qt::transparent);
    control.setPalette(blank);
    const QImage picture = window.grab().toImage();
    control.setPalette(saved);
    return picture;
}

// A text the window shows: its control, the colour it is drawn in, and where
// its drawing is clipped, in the window's logical pixels; whether the clip's
// top edge cuts it too (the first line of a list, at the top of its viewport).
struct DrawnText {
    QWidget* control;
    QPalette::ColorRole role;
    QString text;
    QRect clip;
    bool clippedAbove = false;
};

QRect InWindow(const QWidget& window, const QWidget& control, const QRect& r) {
    return r.translated(control.mapTo(&window, QPoint(0, 0)));
}

// The edit draws its text clipped to its contents less its text margins.
QRect EditTextArea(QLineEdit& edit) {
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.lineWidth = edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit);
    option.features = QStyleOptionFrame::None;
    return edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &edit).marginsRemoved(edit.textMargins());
}

std::vector<DrawnText> TextsOf(QWidget& window) {
    std::vector<DrawnText> texts;
    const auto add = [&](QWidget& control, QPalette::ColorRole role, const QString& text, const QRect& clip) {
        if (!text.isEmpty() && control.isVisibleTo(&window))
            texts.push_back({&control, role, text, InWindow(window, control, clip)});
    };
    for (QLabel* label : window.findChildren<QLabel*>())
        add(*label, QPalette::WindowText, label->text(), label->rect());
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>())
        if (qobject_cast<QCheckBox*>(button) != nullptr || qobject_cast<QRadioButton*>(button) != nullptr)
            add(*button, QPalette::WindowText, button->text(), button->rect());
    for (QLineEdit* edit : window.findChildren<QLineEdit*>())
        add(*edit, QPalette::Text, edit->text(), EditTextArea(*edit));
    for (QGroupBox* group : window.findChildren<QGroupBox*>())
        add(*group, QPalette::WindowText, group->title(), group->rect());
    // Each line a list shows, within its viewport, which clips the first above.
    for (QAbstractItemView* list : window.findChildren<QAbstractItemView*>()) {
        QWidget& viewport = *list->viewport();
        if (!list->isVisibleTo(&window) || list->model() == nullptr) continue;
        for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row) {
            const QModelIndex index = list->model()->index(row, 0, list->rootIndex());
            const QRect line = list->visualRect(index);
            const QRect clip = line.intersected(viewport.rect());
            if (clip.isEmpty()) continue;
            texts.push_back(
                {list, QPalette::Text, index.data().toString(), InWindow(window, viewport, clip), line.top() <= 0});
        }
    }
    return texts;
}

// Every screen pixel that a logical rectangle covers, even in part.
QRect ScreenPixels(const QRect& r, qreal scale) {
    return QRectF(QPointF(r.topLeft()) * scale, QSizeF(r.size()) * scale).toAlignedRect();
}

// The last screen pixel that a logical edge at `end` covers whole.
int WholeEnd(int end, qreal scale) { return static_cast<int>(std::floor(end * scale)) - 1; }

// The first screen pixel that a logical edge at `start` covers whole.
int WholeStart(int start, qreal scale) { return static_cast<int>(std::ceil(start * scale)); }

// A push button draws its text in the middle of its bevel, unclipped: it must
// fit inside the bevel's contents.
std::optional<QString> CutButton(const QPushButton& button) {
    QStyleOptionButton option;
    option.initFrom(&button);
    const QRect room = button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
    const QSize need = button.fontMetrics().size(Qt::TextShowMnemonic, button.text());
    if (need.width() <= room.width() && need.height() <= room.height()) return std::nullopt;
    return QStringLiteral("button \"%1\" needs %2x%3, has %4x%5")
        .arg(button.text())
        .arg(need.width())
        .arg(need.height())
        .arg(room.width())
        .arg(room.height());
}

}  // namespace

std::vector<std::string> CutTexts(QWidget& window, const QString& picture) {
    // As the user sees it: shown on the screen and laid out.
    if (!QTest::qWaitForWindowExposed(&window)) return {"never shown"};
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    // No caret, selection or focus frame in the way of the texts.
    if (QWidget* focus = window.focusWidget()) focus->clearFocus();
    const qreal scale = window.devicePixelRatioF();
    const QImage shot = window.grab().toImage();
    std::vector<std::string> cut;
    if (!shot.save(picture)) cut.push_back("cannot save " + picture.toStdString());
    for (const DrawnText& text : TextsOf(window)) {
        const QRect clip = ScreenPixels(text.clip, scale).intersected(shot.rect());
        const std::optional<QRect> ink = Difference(shot, WithoutText(window, *text.control, text.role), clip);
        // A text drawn whole leaves a blank row below it and a blank column beside
        // it before the last pixels that its clip covers whole.
        const int lastRow = std::min(clip.bottom(), WholeEnd(text.clip.y() + text.clip.height(), scale));
        const int lastColumn = std::min(clip.right(), WholeEnd(text.clip.x() + text.clip.width(), scale));
        // Likewise a blank row above it after the first pixels its clip covers whole.
        const int firstRow = std::max(clip.top(), WholeStart(text.clip.y(), scale));
        if (!ink)
            cut.push_back(QStringLiteral("\"%1\" shows nothing").arg(text.text).toStdString());
        else if (text.clippedAbove && ink->top() <= firstRow)
            cut.push_back(QStringLiteral("\"%1\" reaches row %2 of a clip whole from %3 (scale %4)")
                              .arg(text.text)
                              .arg(ink->top())
                              .arg(firstRow)
                              .arg(scale)
                              .toStdString());
        else if (ink->bottom() >= lastRow || ink->right() >= lastColumn)
            cut.push_back(QStringLiteral("\"%1\" reaches row %2 and column %3 of a clip whole to %4, %5 (scale %6)")
                              .arg(text.text)
                              .arg(ink->bottom())
                              .arg(ink->right())
                              .arg(lastRow)
                              .arg(lastColumn)
                              .arg(scale)
                              .toStdString());
    }
    for (const QPushButton* button : window.findChildren<QPushButton*>())
        if (button->isVisibleTo(&window))
            if (const auto problem = CutButton(*button)) cut.push_back(problem->toStdString());
    return cut;
}

}  // namespace desktop
