#include "install_window.h"

#include "../console/console_window.h"
#include "dialog_resources.h"
#include "window_styles.h"

#include <desktop/qt_text.h>

#include <QApplication>
#include <QEvent>
#include <QScreen>

namespace inskit {
namespace {

constexpr auto kStartEvent = static_cast<QEvent::Type>(QEvent::User + InstallWindow::kStartMessage);

}  // namespace

InstallWindow::InstallWindow(WindowSystem& windows, std::string moduleFileName)
    : QWidget(nullptr, desktop::WindowFlagsOf(kMainWindowStyle)), system_(std::move(moduleFileName), windows),
      dialogs_(this), archiver_(this), boxes_(*this, archiver_), starter_(), progman_(windows, boxes_, system_),
      sequence_({system_, dialogs_, boxes_, archiver_, starter_, progman_}) {
    system_.SetMainWindow(this);
    setWindowTitle(desktop::ToQString(kInstallerTitle));
    setGeometry(QGuiApplication::primaryScreen()->geometry());
}

// The sequence runs inside one posted message, after the backdrop is on the screen.
void InstallWindow::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (FirstPaint) {
        QCoreApplication::postEvent(this, new QEvent(kStartEvent));
        FirstPaint = false;
    }
}

// A click on the backdrop while the archiver asks would leave the question
// without the keyboard: it goes back to the console.
void InstallWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow()) return;
    if (ConsoleWindow* console = archiver_.LatestWindow(); console != nullptr && console->Asking()) {
        console->raise();
        console->activateWindow();
    }
}

void InstallWindow::customEvent(QEvent* event) {
    if (event->type() != kStartEvent) return;
    sequence_.RunInstallation();
    // Ending now would hang up the archiver's console and stop a run that is
    // still extracting or asking; we go when its window has closed itself.
    hide();
    while (archiver_.WindowsOpen()) system_.Yield();
    QCoreApplication::exit(0);
}

}  // namespace inskit
