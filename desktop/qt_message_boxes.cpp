#include "qt_message_boxes.h"

#include "qt_text.h"
#include "window_styles.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <array>

namespace desktop {
namespace {

struct IconEntry {
    unsigned style;
    QMessageBox::Icon icon;
};

constexpr std::array<IconEntry, 2> kIcons = {{
    {MB_ICONHAND, QMessageBox::Critical},
    {MB_ICONEXCLAMATION, QMessageBox::Warning},
}};

QMessageBox::Icon IconOf(unsigned style) {
    for (const IconEntry& entry : kIcons)
        if ((style & MB_ICONMASK) == entry.style) return entry.icon;
    return QMessageBox::NoIcon;
}

// Room for the window manager's title bar buttons and icon beside the caption.
constexpr int kTitleBarButtons = 120;

// Qt sizes a box by its text alone, and the window manager cuts a caption that
// is wider than the box: a strut under the text keeps the whole caption in view.
void FitCaption(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (grid == nullptr) return;
    QFont titleFont = box.font();
    titleFont.setBold(true);
    const int width = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + kTitleBarButtons;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

// On a screen that Qt scales by a fraction (120 or 144 DPI), the box is sized
// in whole logical pixels but its text drawn with the font of the screen's
// pixels, whose lines reach lower and further: the lowest rows of the last line
// (underscores, descenders) and the last column of the longest line would be
// cut, and a line that ends in a letter without room beside it loses its edge
// at any scale. The text gets one descent more room below and beside it.
class MessageBox final : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        if (label == nullptr) return;
        const int room = QFontMetrics(label->font()).descent();
        label->setMinimumSize(label->size() + QSize(room, room));
        setFixedSize(size() + QSize(room, room));
    }
};

}  // namespace

int QtMessageBoxes::Show(const std::u16string& text, const std::optional<std::u16string>& caption, unsigned style) {
    MessageBox box(owner_ != nullptr ? owner_ : QApplication::activeWindow());
    box.setWindowFlags(WindowFlagsOf(kMessageBoxStyle));
    box.setWindowModality(Qt::ApplicationModal);
    box.setIcon(IconOf(style));
    box.setWindowTitle(ToQString(caption ? *caption : std::u16string(kDefaultCaption)));
    box.setText(ToQString(text));
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    QPushButton* cancel = nullptr;
    if ((style & MB_TYPEMASK) == MB_OKCANCEL) {
        cancel = box.addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
        box.setEscapeButton(cancel);
    } else {
        box.setEscapeButton(ok);
    }
    FitCaption(box);
    box.exec();
    return cancel != nullptr && box.clickedButton() == cancel ? IDCANCEL : IDOK;
}

}  // namespace desktop
