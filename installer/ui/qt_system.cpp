/*
 * Links the installer's system calls to Qt and its event loop. A notice that a message was posted
 * becomes a queued call, which runs once events are processed, as Yield does. The main window is
 * set separately, and focusing does nothing until then.
 */
#include "qt_system.h"

#include "../platform/window_system.h"
#include "../platform/xdg_directories.h"

#include <QApplication>
#include <QThread>
#include <QWidget>
#include <filesystem>

namespace inskit {
namespace {

// Windows 3.10: major version in the low byte.
constexpr std::uint16_t kReportedVersion = 0x0A03;
constexpr unsigned long kYieldSleepMs = 50;

}  // namespace

QtSystem::QtSystem(std::string moduleFileName, WindowSystem& windows)
    : moduleFileName_(std::move(moduleFileName)), windows_(windows) {
    // Posted DDE messages arrive through the event loop, also inside modal dialogs.
    windows_.OnPost([this] {
        // Queued, so DeliverPosted runs from the event loop and not inside the call that posted.
        QMetaObject::invokeMethod(
            &deliveries_, [this] { windows_.DeliverPosted(); }, Qt::QueuedConnection);
    });
}

// The callback captures this object, so it is cleared first; windows_ must still exist here.
QtSystem::~QtSystem() { windows_.OnPost({}); }

std::string QtSystem::WindowsDirectory() const { return DataHome(); }

std::uint16_t QtSystem::GetVersion() const { return kReportedVersion; }

void QtSystem::Yield() {
    QCoreApplication::processEvents();
    // Keeps a caller that polls through Yield from spinning.
    QThread::msleep(kYieldSleepMs);
}

void QtSystem::MessageBeep() { QApplication::beep(); }

void QtSystem::SetWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

void QtSystem::RestoreCursor() { QApplication::restoreOverrideCursor(); }

void QtSystem::FocusMainWindow() {
    if (mainWindow_ != nullptr) {
        mainWindow_->activateWindow();
        mainWindow_->setFocus();
    }
}

// On failure read_symlink sets the error instead of throwing, and the result is empty.
std::string RunningProgramFile() {
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error).string();
}

}  // namespace inskit
