#pragma once

#include "alarm_logic.h"
#include "command_menu.h"
#include "list_box.h"
#include "qt_editor_dialog.h"
#include "window_message.h"

#include <QMainWindow>
#include <QTimer>
#include <optional>

namespace alrm {

// The main window "Wecker": the appointment list over the whole client area,
// the menu ALRMMEN and the six-second timer.
class AlarmWindow : public QMainWindow, private AlarmHost {
    Q_OBJECT

public:
    AlarmWindow(const desktop::Clock& clock, desktop::MessageBoxes& boxes, desktop::ProgramStarter& starter);

    // The window messages that other programs send to "ZIMTWECKER".
    std::uint32_t HandleMessage(const desktop::WindowMessage& message, desktop::SenderId sender = 0);
    // A sender has gone: a hand-over that it began and never ended ends now,
    // keeping what it had handed over.
    void SenderClosed(desktop::SenderId sender);

    AlarmLogic& Logic() { return logic_; }
    ListBox& List() { return *list_; }
    desktop::CommandMenu& Menu() { return *menu_; }
    const QTimer& Timer() const { return timer_; }

signals:
    void QuitPosted();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void OnCommand(int command);
    void OnListKey(ListBox::Key key);

    void EnableEditItems() override;
    void DisableEditItems() override;
    void Beep() override;
    void PostQuit() override;
    int TextWidth(const std::u16string& line) const override;

    QtEditorDialog editor_;
    AlarmLogic logic_;
    ListBox* list_;
    desktop::CommandMenu* menu_;
    QTimer timer_;
    std::optional<desktop::SenderId> feeder_;
};

}  // namespace alrm
