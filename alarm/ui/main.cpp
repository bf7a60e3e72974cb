#include "alarm_constants.h"
#include "alarm_window.h"
#include "child_reaper.h"
#include "help_and_version.h"
#include "start_check.h"
#include "message_endpoint.h"
#include "program_start.h"
#include "qt_message_boxes.h"
#include "qt_text.h"
#include "resources.h"
#include "transcript_message_boxes.h"

#include <QApplication>
#include <QIcon>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace {

// ALRM_BOX_TRANSCRIPT names a file that takes the message boxes instead of the
// screen; the end-to-end tests run the program unattended with it.
std::unique_ptr<desktop::MessageBoxes> MakeMessageBoxes() {
    // An unset variable and an empty one both read as empty here, so either selects the Qt boxes.
    const QByteArray transcript = qgetenv("ALRM_BOX_TRANSCRIPT");
    if (!transcript.isEmpty()) return std::make_unique<desktop::TranscriptMessageBoxes>(transcript.toStdString());
    return std::make_unique<desktop::QtMessageBoxes>();
}

// The window's WM_CLASS, instance and class alike, whatever name the program file
// has (the installer unpacks it as ALRM.EXE): desktop entries match it.
char desktopName[] = "alrm";

constexpr std::string_view kUsage =
    "Usage: alrm [--help | --version]\n"
    "Opens the alarm clock \"Wecker\" with today's appointments and rings or starts a program\n"
    "at each one's time. The calendar program, or j8feed, hands the appointments over.\n";

// X takes the instance part of WM_CLASS from -name, else from the file name.
std::vector<char*> WithInstanceName(int argc, char** argv) {
    // Static because the returned vector keeps a pointer to it after this function ends.
    static char nameOption[] = "-name";
    std::vector<char*> arguments(argv, argv + argc);
    // A -name given by the user wins. Otherwise {"ALRM.EXE"} becomes {"ALRM.EXE", "-name",
    // "alrm"}, so argv must hold at least the program name.
    if (std::none_of(arguments.begin(), arguments.end(), [](const char* a) { return std::strcmp(a, "-name") == 0; }))
        arguments.insert(arguments.begin() + 1, {nameOption, desktopName});
    // Keeps the vector null-terminated like argv; main subtracts this entry from the count.
    arguments.push_back(nullptr);
    return arguments;
}

}  // namespace

int main(int argc, char** argv) {
    if (const auto status = desktop::AnswerHelpOrVersion(argc, argv, desktopName, kUsage)) return *status;
    // Qt would abort without a display; a word we do not take is said as plainly.
    if (const auto refusal = desktop::StartRefusal(argc, argv, desktopName)) {
        std::fprintf(stderr, "%s\n", refusal->c_str());
        return 1;
    }
    std::vector<char*> arguments = WithInstanceName(argc, argv);
    int argumentCount = static_cast<int>(arguments.size()) - 1;
    QApplication app(argumentCount, arguments.data());
    QApplication::setApplicationName(QString::fromLatin1(desktopName));
    QApplication::setDesktopFileName(QString::fromLatin1(desktopName));
    // Every window, a box shown before the main window or owned by none included.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/") + desktop::ToQString(alrm::kIconName)));
    const auto boxes = MakeMessageBoxes();

    desktop::MessageServer server(desktop::ToQString(alrm::kWindowClass));
    switch (server.Listen()) {
    case desktop::MessageServer::ListenResult::AnotherRunning:
        boxes->Show(std::u16string(alrm::kSingleInstanceText), std::u16string(alrm::kSingleInstanceCaption),
                    alrm::kStopStyle);
        return 0;
    case desktop::MessageServer::ListenResult::Failed:
        std::fprintf(stderr, "alrm: cannot take appointments at %s: %s\n",
                     qPrintable(desktop::EndpointPath(desktop::ToQString(alrm::kWindowClass))),
                     qPrintable(server.ErrorText()));
        break;
    case desktop::MessageServer::ListenResult::Listening:
        break;
    }

    const desktop::SystemClock clock;
    desktop::ChildReaper reaper;
    desktop::SpawnStarter starter([&reaper](pid_t pid) { return reaper.Watch(pid); });
    alrm::AlarmWindow window(clock, *boxes, starter);
    server.SetHandler([&window](const desktop::WindowMessage& message, desktop::SenderId sender) {
        return window.HandleMessage(message, sender);
    });
    server.SetClosedHandler([&window](desktop::SenderId sender) { window.SenderClosed(sender); });
    QObject::connect(&window, &alrm::AlarmWindow::QuitPosted, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    window.show();
    return QApplication::exec();
}
