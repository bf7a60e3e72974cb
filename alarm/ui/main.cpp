#include "alarm_constants.h"
#include "alarm_window.h"
#include "message_endpoint.h"
#include "program_start.h"
#include "qt_message_boxes.h"
#include "qt_text.h"
#include "transcript_message_boxes.h"

#include <QApplication>
#include <cstdio>
#include <memory>

namespace {

// ALRM_BOX_TRANSCRIPT names a file that takes the message boxes instead of the
// screen; the end-to-end tests run the program unattended with it.
std::unique_ptr<desktop::MessageBoxes> MakeMessageBoxes()
{
    const QByteArray transcript = qgetenv("ALRM_BOX_TRANSCRIPT");
    if (!transcript.isEmpty())
        return std::make_unique<desktop::TranscriptMessageBoxes>(transcript.toStdString());
    return std::make_unique<desktop::QtMessageBoxes>();
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(desktop::ToQString(alrm::kTitle));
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
    desktop::SpawnStarter starter;
    alrm::AlarmWindow window(clock, *boxes, starter);
    server.SetHandler([&window](const desktop::WindowMessage& message) { return window.HandleMessage(message); });
    QObject::connect(&window, &alrm::AlarmWindow::QuitPosted, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    window.show();
    return QApplication::exec();
}
