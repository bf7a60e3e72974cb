#pragma once

#include "../console/console_archiver.h"
#include "../progman/progman_client.h"
#include "../sequence/install_sequence.h"
#include "installer_boxes.h"
#include "qt_dialogs.h"
#include "qt_system.h"

#include <desktop/program_start.h>

#include <QWidget>

namespace inskit {

// The full-screen backdrop behind the dialogs; its first paint starts the installation.
class InstallWindow final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kStartMessage = 0x0401;  // WM_USER + 1

    InstallWindow(WindowSystem& windows, std::string moduleFileName);
    const ConsoleArchiver& Archiver() const { return archiver_; }
    desktop::MessageBoxes& Boxes() { return boxes_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void customEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Members are built in this order and destroyed in reverse, so each must follow those it is
    // given: boxes_ takes archiver_, progman_ takes boxes_ and system_, and sequence_ takes them
    // all.
    QtSystem system_;
    QtDialogs dialogs_;
    ConsoleArchiver archiver_;
    InstallerBoxes boxes_;
    desktop::SpawnStarter starter_;
    ProgmanClient progman_;
    InstallSequence sequence_;
    // Cleared at the first paint, so repaints do not start the installation again.
    bool FirstPaint = true;
};

}  // namespace inskit
