#pragma once

#include "../platform/disk_system.h"

#include <QObject>

class QWidget;

namespace inskit {

class WindowSystem;

// The installer's view of the system: the data directory for the Windows
// directory, our own program file, Windows 3.10, Qt's event loop for Yield, and the disk.
class QtSystem final : public DiskSystem {
public:
    QtSystem(std::string moduleFileName, WindowSystem& windows);
    ~QtSystem() override;
    QtSystem(const QtSystem&) = delete;
    QtSystem& operator=(const QtSystem&) = delete;
    void SetMainWindow(QWidget* window) { mainWindow_ = window; }

    std::string WindowsDirectory() const override;
    std::string ModuleFileName() const override { return moduleFileName_; }
    std::uint16_t GetVersion() const override;
    void Yield() override;
    void MessageBeep() override;
    void SetWaitCursor() override;
    void RestoreCursor() override;
    void FocusMainWindow() override;

private:
    std::string moduleFileName_;
    WindowSystem& windows_;
    QWidget* mainWindow_ = nullptr;
    // Deliveries still queued when we go are dropped with it.
    QObject deliveries_;
};

// Our own program file, resolved.
std::string RunningProgramFile();

}  // namespace inskit
