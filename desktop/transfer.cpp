/*
 * Copies values between a record and a dialog's controls, in either direction. The type held by an
 * entry's variant decides which kind of control is expected. Entries hold pointers, so reading
 * back writes straight into the caller's variables.
 */
#include "transfer.h"

#include "qt_text.h"
#include "resource_dialog.h"

#include <QCheckBox>
#include <QLineEdit>

namespace desktop {

void TransferToControls(const ResourceDialog& dialog, std::span<const TransferField> record) {
    for (const TransferField& entry : record) {
        QWidget* control = dialog.Control(entry.controlId);
        if (auto* const* text = std::get_if<std::u16string*>(&entry.field)) {
            // The cast gives null for a missing control or one of another kind, and the entry is
            // skipped.
            if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->setText(ToQString(**text));
        } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
            // Any nonzero value checks the box, but it reads back as 1: a 5 returns as 1.
            check->setChecked(*std::get<std::uint16_t*>(entry.field) != 0);
        }
    }
}

void TransferFromControls(const ResourceDialog& dialog, std::span<const TransferField> record) {
    for (const TransferField& entry : record) {
        QWidget* control = dialog.Control(entry.controlId);
        if (auto* const* text = std::get_if<std::u16string*>(&entry.field)) {
            if (auto* edit = qobject_cast<QLineEdit*>(control)) **text = FromQString(edit->text());
        } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
            *std::get<std::uint16_t*>(entry.field) = check->isChecked() ? 1 : 0;
        }
    }
}

}  // namespace desktop
