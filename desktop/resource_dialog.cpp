/*
 * Builds a Qt dialog from a dialog resource. The constructor measures the dialog font, has
 * CreateControl make a widget for each control, places it by dialog units and records it by id. A
 * button ends the dialog with a result that depends on its id. Fitting the texts and filtering the
 * mnemonics wait for the first show.
 */
#include "resource_dialog.h"

#include "dialog_units.h"
#include "message_box.h"
#include "qt_text.h"
#include "text_fit.h"
#include "window_styles.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcutEvent>
#include <vector>

namespace desktop {
namespace {

// Qt clicks a button reached by its mnemonic only after showing it pressed for
// a moment, so a key right after it (Return on the default button) would come
// first; Windows changed it at once.
class ImmediateMnemonics final : public QObject {
public:
    using QObject::QObject;

    // Returning true after the click keeps Qt from handling the shortcut a second time. An
    // ambiguous mnemonic, one that several widgets share, is left to Qt.
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (event->type() != QEvent::Shortcut || button == nullptr ||
            static_cast<QShortcutEvent*>(event)->isAmbiguous())
            return false;
        // The focus moves first, so the field left behind has already lost it when the click's
        // handlers run.
        if (button->focusPolicy() != Qt::NoFocus) button->setFocus(Qt::ShortcutFocusReason);
        button->click();
        return true;
    }
};

QFont DialogFont(const DialogTemplate& resource) {
    // Without a face the resource's point size is ignored too.
    if (resource.fontFace.empty()) return QApplication::font();
    QFont font(ToQString(resource.fontFace), resource.fontPointSize);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

}  // namespace

ResourceDialog::ResourceDialog(const DialogTemplate& resource, QWidget* parent)
    : QDialog(parent, WindowFlagsOf(resource.style)), mnemonics_(new ImmediateMnemonics(this)) {
    setWindowTitle(ToQString(resource.caption));
    setFont(DialogFont(resource));
    // Must follow setFont, because the units are measured with the font set there.
    const DialogUnits units(font());
    const QRect frame = units.ToPixels(resource.x, resource.y, resource.cx, resource.cy);
    setFixedSize(frame.size());
    // The position counts from the parent's corner: a parent at 200, 100 and a frame at 30, 40 put
    // the dialog at 230, 140. Without a parent the position is not used.
    if (parent != nullptr) move(parent->geometry().topLeft() + frame.topLeft());

    std::vector<QLabel*> waitingForBuddy;
    for (const ControlTemplate& control : resource.controls) {
        QWidget* widget = CreateControl(control);
        widget->setGeometry(units.ToPixels(control.x, control.y, control.cx, control.cy));
        // A label's mnemonic moves the focus to the next control that takes it.
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            waitingForBuddy.push_back(label);
        } else if (widget->focusPolicy() != Qt::NoFocus) {
            // Several labels in a row get the same buddy; labels behind the last control that
            // takes the focus get none.
            for (QLabel* waiting : waitingForBuddy) waiting->setBuddy(widget);
            waitingForBuddy.clear();
        }
        // Controls with IDC_STATIC cannot be looked up. Of other equal ids, the last one is kept.
        if (control.id != IDC_STATIC) controls_[control.id] = widget;
    }
}

QWidget* ResourceDialog::Control(int id) const {
    const auto found = controls_.find(id);
    return found == controls_.end() ? nullptr : found->second;
}

// Controls added after construction are in place by now.
void ResourceDialog::setVisible(bool visible) {
    if (visible && !fitted_) {
        // Once only: buttons added after the first show keep Qt's own mnemonic handling.
        fitted_ = true;
        GrowToShowTexts(*this);
        for (QAbstractButton* button : findChildren<QAbstractButton*>()) button->installEventFilter(mnemonics_);
    }
    QDialog::setVisible(visible);
}

QWidget* ResourceDialog::CreateControl(const ControlTemplate& control) {
    const QString text = ToQString(control.text);
    QWidget* widget = nullptr;
    switch (control.kind) {
    case ControlKind::LeftText:
    case ControlKind::CenteredText: {
        auto* label = new QLabel(text, this);
        label->setAlignment(control.kind == ControlKind::LeftText ? Qt::AlignLeft | Qt::AlignTop
                                                                  : Qt::AlignHCenter | Qt::AlignTop);
        label->setWordWrap(true);
        widget = label;
        break;
    }
    case ControlKind::Edit: {
        auto* edit = new QLineEdit(this);
        // 0 must not reach setMaxLength, which would then allow no text at all.
        if (control.maxLength > 0) edit->setMaxLength(control.maxLength);
        widget = edit;
        break;
    }
    case ControlKind::CheckBox:
        widget = new QCheckBox(text, this);
        break;
    case ControlKind::PushButton:
    case ControlKind::DefaultPushButton: {
        auto* button = new QPushButton(text, this);
        button->setDefault(control.kind == ControlKind::DefaultPushButton);
        // Otherwise a button in a dialog would become the default by taking the focus, and Return
        // would press it instead of the template's default button.
        button->setAutoDefault(false);
        const int id = control.id;
        // done makes the id the dialog's result. OK ends with QDialog::Accepted, which is 1 like
        // IDOK, but Cancel ends with QDialog::Rejected, which is 0 and not IDCANCEL's 2.
        connect(button, &QPushButton::clicked, this, [this, id] {
            if (id == IDOK)
                accept();
            else if (id == IDCANCEL)
                reject();
            else
                done(id);
        });
        widget = button;
        break;
    }
    case ControlKind::Icon: {
        auto* label = new QLabel(this);
        label->setPixmap(QIcon(QStringLiteral(":/") + text).pixmap(QSize(32, 32)));
        widget = label;
        break;
    }
    }
    // Makes the number usable with findChild; controls with IDC_STATIC all share the name "-1".
    widget->setObjectName(QString::number(control.id));
    return widget;
}

}  // namespace desktop
