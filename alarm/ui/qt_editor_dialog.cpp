/*
 * Runs the appointment editor: one table pairs control ids with record fields and serves both
 * directions, into the controls before exec and back only after acceptance, so cancelling skips
 * the copy back.
 */
#include "qt_editor_dialog.h"

#include "resource_dialog.h"
#include "resources.h"
#include "transfer.h"

namespace alrm {

bool QtEditorDialog::Run(EditorRecord& record) {
    const desktop::TransferField transfer[] = {
        {IDC_TEXT, &record.Text},
        {IDC_ALARM, &record.Alarm},
        {IDC_RUN, &record.Run},
        {IDC_TIME, &record.Time},
    };
    desktop::ResourceDialog dialog(ALRMEDIT, parent_);
    dialog.setObjectName(QStringLiteral("ALRMEDIT"));
    desktop::TransferToControls(dialog, transfer);
    if (dialog.exec() != QDialog::Accepted) return false;
    desktop::TransferFromControls(dialog, transfer);
    return true;
}

}  // namespace alrm
