// j8feed: stands in for the calendar program and hands today's appointments
// from a text file over to the running alarm clock.
#include "feed_file.h"
#include "help_and_version.h"
#include "message_endpoint.h"

#include <QCoreApplication>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string_view>

namespace {

constexpr std::uint16_t kWmUser = 0x0400;
// The numbers do not follow the sending order: the appointments go between begin and end.
constexpr std::uint16_t kTransferBegin = kWmUser + 12;
constexpr std::uint16_t kTransferEnd = kWmUser + 13;
constexpr std::uint16_t kAppointments = kWmUser + 14;
const char* const kWindowClass = "ZIMTWECKER";
constexpr std::string_view kUsage =
    "Usage: j8feed FILE\n"
    "Hands today's appointments in FILE to the running alarm clock alrm.\n"
    "  FILE: one appointment a line, \"HH:MM KIND TEXT\", KIND W, A, WA or -\n";

int Fail(const std::string& message) {
    std::fprintf(stderr, "j8feed: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Comes before FILE is used, since a lone --help also makes argc 2. An empty result means to
    // go on.
    if (const auto status = desktop::AnswerHelpOrVersion(argc, argv, "j8feed", kUsage)) return *status;
    if (argc != 2) {
        std::fwrite(kUsage.data(), 1, kUsage.size(), stderr);
        // Wrong usage exits with 2, failures at work with 1.
        return 2;
    }
    QCoreApplication app(argc, argv);
    const std::string fileName = argv[1];
    std::ifstream in(fileName);
    if (!in) return Fail("cannot read " + fileName + ": " + std::strerror(errno));
    // The whole file is read and checked before connecting, so a bad line means that nothing is
    // sent.
    const auto feed = j8feed::ReadFeed(in, fileName);
    // get_if gives null when the feed holds appointments, so the get below cannot throw.
    if (const auto* error = std::get_if<j8feed::FeedError>(&feed)) return Fail(error->message);
    const auto& appointments = std::get<std::vector<j8feed::Appointment>>(feed);

    desktop::MessageClient client(QString::fromLatin1(kWindowClass));
    if (!client.Connect())
        return Fail("no alarm clock is running (nothing answers at " +
                    desktop::EndpointPath(QString::fromLatin1(kWindowClass)).toStdString() + ")");
    // Reports a failure itself, so the callers below only have to return 1.
    const auto send = [&](desktop::WindowMessage message) {
        if (client.Send(message)) return true;
        Fail("the alarm clock did not take the hand-over: " + client.ErrorText().toStdString());
        return false;
    };
    if (!send({kTransferBegin, 0, 0, {}})) return 1;
    // An empty feed still sends begin and end, only without a block between them. A failed send
    // ends the program at once, so no end message follows a block that was not taken.
    if (!appointments.empty() && !send({kAppointments, 0, 0, j8feed::BuildBlock(appointments)})) return 1;
    if (!send({kTransferEnd, 0, 0, {}})) return 1;
    std::printf("j8feed: handed over %zu appointment(s)\n", appointments.size());
    return 0;
}
