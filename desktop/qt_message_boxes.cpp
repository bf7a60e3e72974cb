#include "qt_message_boxes.h"

#include "qt_text.h"

#include <QApplication>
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

QMessageBox::Icon IconOf(unsigned style)
{
    for (const IconEntry& entry : kIcons)
        if ((style & MB_ICONMASK) == entry.style)
            return entry.icon;
    return QMessageBox::NoIcon;
}

}  // namespace

int QtMessageBoxes::Show(const std::u16string& text, const std::optional<std::u16string>& caption,
                         unsigned style)
{
    QMessageBox box(owner_ != nullptr ? owner_ : QApplication::activeWindow());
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
    box.exec();
    return cancel != nullptr && box.clickedButton() == cancel ? IDCANCEL : IDOK;
}

}  // namespace desktop
