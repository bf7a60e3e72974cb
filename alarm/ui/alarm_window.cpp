/*
 * Joins the appointment logic to the Qt window: transfer messages, edit commands, list keys and
 * the timer end as calls on logic_, which calls back through the AlarmHost overrides at the end.
 * The window also remembers which sender has a hand-over open, so that a sender that goes away
 * does not leave it open.
 */
#include "alarm_window.h"

#include "alarm_constants.h"
#include "qt_text.h"
#include "resource_dialog.h"
#include "resources.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QIcon>
#include <QMenuBar>

namespace alrm {

// Members are built in the order the class declares them: editor_ before logic_, which uses it,
// and logic_ before list_, which observes its list. TextWidth must not be called until list_ is
// set.
AlarmWindow::AlarmWindow(const desktop::Clock& clock, desktop::MessageBoxes& boxes, desktop::ProgramStarter& starter)
    : editor_(this), logic_({clock, boxes, starter, editor_, *this}),
      list_(new ListBox(
          logic_.List(), [this](ListBox::Key key) { OnListKey(key); }, this)),
      menu_(new desktop::CommandMenu(menuBar(), ALRMMEN, [this](int command) { OnCommand(command); })) {
    setObjectName(desktop::ToQString(kWindowClass));
    setWindowTitle(desktop::ToQString(kTitle));
    setWindowIcon(QIcon(QStringLiteral(":/") + desktop::ToQString(kIconName)));
    list_->setObjectName(QString::number(kListId));
    setCentralWidget(list_);

    connect(&timer_, &QTimer::timeout, this, [this] { logic_.CheckAlarm(); });
    timer_.start(kTimerPeriodMs);
    DisableEditItems();
}

std::uint32_t AlarmWindow::HandleMessage(const desktop::WindowMessage& message, desktop::SenderId sender) {
    switch (message.message) {
    case MSG_TRANSFER_BEGIN:
        feeder_ = sender;
        return logic_.TransferBegin();
    case MSG_TRANSFER_END:
        feeder_.reset();
        logic_.TransferEnd();
        return 0;
    case MSG_APPOINTMENTS:
        logic_.ReceiveAppointments(message.payload);
        return 0;
    case desktop::WM_CLOSE:
        // Posted, so that the sender is answered before any box appears.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return 0;
    default:
        return 0;
    }
}

void AlarmWindow::SenderClosed(desktop::SenderId sender) {
    // With no hand-over open feeder_ is empty and equals no sender, not even the default 0.
    if (feeder_ != sender) return;
    feeder_.reset();
    logic_.TransferEnd();
}

// The timer stops only after the logic agrees, so alarms go on after a refused close.
void AlarmWindow::closeEvent(QCloseEvent* event) {
    if (!logic_.CanClose()) {
        event->ignore();
        return;
    }
    timer_.stop();
    event->accept();
}

void AlarmWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // This event comes on gaining and on losing activation; the focus goes to the list both times,
    // so that its keys work at once.
    if (event->type() == QEvent::ActivationChange) list_->setFocus();
}

void AlarmWindow::OnCommand(int command) {
    switch (command) {
    case CM_EXIT:
        // Goes through closeEvent, which can still refuse.
        close();
        break;
    case CM_EDIT_ENTRY:
        logic_.EditEntry(false);
        break;
    case CM_NEW_ENTRY:
        logic_.EditEntry(true);
        break;
    case CM_DELETE_ENTRY:
        logic_.DeleteEntry();
        break;
    case CM_ABOUT: {
        desktop::ResourceDialog about(UEBERDLG, this);
        about.setObjectName(QStringLiteral("UEBERDLG"));
        about.exec();
        break;
    }
    default:
        break;
    }
}

void AlarmWindow::OnListKey(ListBox::Key key) {
    switch (key) {
    case ListBox::Key::Return:
        logic_.EditEntry(false);
        break;
    case ListBox::Key::Insert:
        logic_.EditEntry(true);
        break;
    case ListBox::Key::Delete:
        logic_.DeleteEntry();
        break;
    }
}

// New is left alone here and in DisableEditItems, as it needs no line.
void AlarmWindow::EnableEditItems() {
    menu_->Enable(CM_EDIT_ENTRY, true);
    menu_->Enable(CM_DELETE_ENTRY, true);
}

void AlarmWindow::DisableEditItems() {
    menu_->Enable(CM_EDIT_ENTRY, false);
    menu_->Enable(CM_DELETE_ENTRY, false);
}

void AlarmWindow::Beep() { QApplication::beep(); }

void AlarmWindow::PostQuit() { emit QuitPosted(); }

// Measured in the list's own font, so that the scroll width fits the text as drawn.
int AlarmWindow::TextWidth(const std::u16string& line) const {
    return QFontMetrics(list_->font()).horizontalAdvance(desktop::ToQString(line)) + 1;
}

}  // namespace alrm
