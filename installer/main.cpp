#include "help_and_version.h"
#include "start_check.h"
#include "platform/window_system.h"
#include "progman/program_manager.h"
#include "ui/install_window.h"
#include "ui/qt_system.h"

#include <QApplication>
#include <QIcon>
#include <string_view>

namespace {

constexpr std::string_view kUsage =
    "Usage: DISK/INSKIT.EXE\n"
    "       inskit [--help | --version]\n"
    "Installs the J8 calendar package from the distribution disk it is started from (a\n"
    "directory with INSKIT.EXE, ZOK.EXE and the package's archives): unpacks it with zok\n"
    "into a program directory and adds the menu group \"J8\".\n";

}  // namespace

int main(int argc, char** argv) {
    if (const auto status = desktop::AnswerHelpOrVersion(argc, argv, "inskit", kUsage)) return *status;
    // Qt would abort without a display; a word we do not take is said as plainly.
    if (const auto refusal = desktop::StartRefusal(argc, argv, "inskit")) {
        std::fprintf(stderr, "%s\n", refusal->c_str());
        return 1;
    }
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
