#pragma once

#include "console_screen.h"
#include "pty_process.h"

#include <QWidget>
#include <memory>

class QSocketNotifier;
class QTimer;

namespace inskit {

// The archiver's DOS window: shows the console of a program running on our
// pseudo-terminal, sends it the keys typed here, and closes itself a moment
// after the program has ended, but not while it is held: a box that speaks of
// the run is read beside the console. It is a transient window of its owner,
// which the window manager keeps above it, and comes to the front with the
// keyboard whenever the program asks.
class ConsoleWindow final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kRows = 25;
    static constexpr int kColumns = 80;
    static constexpr int kCloseDelayMs = 1500;

    // Takes a started process; `owner` may be null.
    ConsoleWindow(std::unique_ptr<PtyProcess> process, const QString& title, QWidget* owner);
    ~ConsoleWindow() override;

    bool ProgramRunning() const { return running_; }
    // The program waits for a key.
    bool Asking() const { return asking_; }
    // Valid once the program has ended.
    int ExitStatus() const { return process_->ExitStatus(); }
    void Hold();
    void Release();
    const ConsoleScreen& Screen() const { return screen_; }

signals:
    void ProgramEnded(int status);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void ReadOutput();
    void CheckProgram();
    void CloseWhenFree();
    void SendKeys(std::string_view bytes);
    QSize CellSize() const;

    std::unique_ptr<PtyProcess> process_;
    ConsoleScreen screen_;
    QSocketNotifier* notifier_;
    QTimer* watch_;
    bool running_ = true;
    bool asking_ = false;
    int holds_ = 0;
    bool closeDue_ = false;
};

}  // namespace inskit
