#include "qt_dialogs.h"

#include "dialog_resources.h"
#include "window_styles.h"

#include <desktop/dialog_units.h>
#include <desktop/message_box.h>
#include <desktop/qt_text.h>
#include <desktop/resource_dialog.h>

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <array>
#include <qdrawutil.h>

namespace inskit {
namespace {

constexpr std::array<int, 3> kPresetButtons = {kGermanyId, kAustriaId, kSwitzerlandId};

constexpr int kFrameWidth = 4;

// A dialog frame without a title bar is one the window manager does not draw:
// the dialog draws it itself, so that it does not look painted on the backdrop.
class DialogFrame final : public QObject {
public:
    explicit DialogFrame(QWidget& dialog) : QObject(&dialog) { dialog.installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            auto& dialog = static_cast<QWidget&>(*watched);
            QPainter painter(&dialog);
            const QPalette& palette = dialog.palette();
            qDrawPlainRect(&painter, dialog.rect(), palette.color(QPalette::WindowText));
            qDrawShadePanel(&painter, dialog.rect().adjusted(1, 1, -1, -1), palette, false, kFrameWidth - 1);
        }
        return false;
    }
};

// Modal to the main window only: the archiver's console, a program of its own
// on Windows, stays usable while a dialog is open.
void ApplyStyle(QDialog& dialog, unsigned style) {
    if (dialog.parentWidget() != nullptr) dialog.setWindowModality(Qt::WindowModal);
    if ((style & desktop::WS_CAPTION) == desktop::WS_DLGFRAME) new DialogFrame(dialog);
}

// Adds the radio buttons and the group box, and keeps the resource's tab order:
// the radio buttons first, then the push buttons.
void AddPresetControls(desktop::ResourceDialog& dialog) {
    const desktop::DialogUnits units(dialog.font());
    QWidget* previous = nullptr;
    for (const ExtraControl& control : kPresetDialogExtras) {
        QWidget* widget = nullptr;
        if (control.kind == ExtraKind::AutoRadioButton)
            widget = new QRadioButton(desktop::ToQString(control.text), &dialog);
        else
            widget = new QGroupBox(desktop::ToQString(control.text), &dialog);
        widget->setObjectName(QString::number(control.id));
        widget->setGeometry(units.ToPixels(control.x, control.y, control.cx, control.cy));
        if (control.kind == ExtraKind::GroupBox) {
            widget->lower();
            continue;
        }
        if (previous != nullptr) QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
    QWidget::setTabOrder(previous, dialog.Control(desktop::IDOK));
    QWidget::setTabOrder(dialog.Control(desktop::IDOK), dialog.Control(desktop::IDCANCEL));
}

QRadioButton* RadioButton(const QDialog& dialog, int id) {
    return dialog.findChild<QRadioButton*>(QString::number(id));
}

}  // namespace

bool QtDialogs::InputDirectory(std::u16string_view caption, std::u16string_view prompt, std::string& buffer,
                               std::size_t bufferSize) {
    desktop::ResourceDialog dialog(kInputDialog, parent_);
    ApplyStyle(dialog, kInputDialogStyle);
    dialog.setWindowTitle(desktop::ToQString(caption));
    qobject_cast<QLabel*>(dialog.Control(kInputPromptId))->setText(desktop::ToQString(prompt));
    auto* edit = qobject_cast<QLineEdit*>(dialog.Control(kInputEditId));
    edit->setMaxLength(static_cast<int>(bufferSize - 1));
    edit->setText(QString::fromStdString(buffer));
    edit->selectAll();
    if (dialog.exec() != QDialog::Accepted) return false;
    buffer = edit->text().toStdString();
    return true;
}

bool QtDialogs::ChoosePreset(PresetChoice& choice) {
    desktop::ResourceDialog dialog(kPresetDialog, parent_);
    ApplyStyle(dialog, kPresetDialogStyle);
    AddPresetControls(dialog);
    for (std::size_t i = 0; i < kPresetButtons.size(); ++i)
        RadioButton(dialog, kPresetButtons[i])->setChecked(choice[i] != 0);
    RadioButton(dialog, kGermanyId)->setChecked(true);
    if (dialog.exec() != QDialog::Accepted) return false;
    for (std::size_t i = 0; i < kPresetButtons.size(); ++i)
        choice[i] = RadioButton(dialog, kPresetButtons[i])->isChecked() ? 1 : 0;
    return true;
}

void QtDialogs::ShowLast() {
    desktop::ResourceDialog dialog(kLastDialog, parent_);
    ApplyStyle(dialog, kLastDialogStyle);
    // Without a title bar its caption is never shown, but task lists name the
    // window: by the installer's name, not the resource's "Untitled Dialog".
    dialog.setWindowTitle(desktop::ToQString(kInstallerTitle));
    dialog.exec();
}

}  // namespace inskit
