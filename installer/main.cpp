#include "platform/window_system.h"
#include "progman/program_manager.h"
#include "ui/install_window.h"
#include "ui/qt_system.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char** argv) {
    // Our own name first: the disk may be changed while we run.
    std::string moduleFileName = inskit::RunningProgramFile();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Setup"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/APPICON")));
    inskit::WindowSystem windows;
    inskit::InstallWindow window(windows, std::move(moduleFileName));
    // Program Manager's boxes are the installer's: it speaks for the installation.
    inskit::ProgramManager programManager(windows, window.Boxes());
    window.showMaximized();
    return QApplication::exec();
}
