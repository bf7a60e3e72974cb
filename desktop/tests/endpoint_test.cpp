/*
 * Runs a message server and blocking clients in one process, joined by a local socket. The fixture
 * gives the server a runtime directory of its own and handlers that record messages, senders and
 * closed connections. RunClient puts the client on a second thread while the test's thread pumps
 * the event loop, so the handlers fill the records on the test's thread. The tests look at the
 * records once RunClient has joined the client.
 */
#include "frame.h"
#include "message_endpoint.h"

#include <QCoreApplication>
#include <QLocalSocket>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

namespace desktop {
namespace {

namespace fs = std::filesystem;

const QString kClass = QStringLiteral("J8TESTENDPOINT");

class Endpoint : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // directory.
        runtime_ = fs::temp_directory_path() / ("j8-endpoint-" + std::to_string(::getpid()));
        fs::create_directories(runtime_);
        // The XDG convention asks for a runtime directory that is open to its owner alone.
        fs::permissions(runtime_, fs::perms::owner_all);
        // Set before the server is made and before a client thread exists that could read the
        // environment meanwhile.
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime_.string()));
        server_ = std::make_unique<MessageServer>(kClass);
        server_->SetHandler([this](const WindowMessage& m, SenderId sender) {
            received_.push_back(m);
            senders_.push_back(sender);
            // The answer is derived from the message, so a test can tell which message it belongs
            // to: 0x040C is 1036 and is answered with 2036.
            return std::uint32_t{m.message} + 1000u;
        });
        server_->SetClosedHandler([this](SenderId sender) { closed_.push_back(sender); });
        ASSERT_EQ(server_->Listen(), MessageServer::ListenResult::Listening);
    }
    void TearDown() override {
        // The server goes first, while its directory and the records its handlers write to still
        // exist.
        server_.reset();
        fs::remove_all(runtime_);
    }

    // The client blocks, so it runs beside the server's event loop.
    void RunClient(const std::function<void()>& client) {
        std::atomic<bool> done = false;
        std::thread thread([&] {
            client();
            // A failed ASSERT inside the client returns from the client only, so the flag is still
            // set and the loop below ends.
            done = true;
        });
        while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        thread.join();
        // One more pass takes events that came in after the loop's last one, such as the end of a
        // connection.
        QCoreApplication::processEvents();
    }

    fs::path runtime_;
    std::unique_ptr<MessageServer> server_;
    std::vector<WindowMessage> received_;
    // Grows together with received_: senders_[i] sent received_[i].
    std::vector<SenderId> senders_;
    std::vector<SenderId> closed_;
};

TEST_F(Endpoint, MessagesAreAnsweredInOrderOnOneConnection) {
    std::vector<std::optional<std::uint32_t>> answers;
    RunClient([&] {
        MessageClient client(kClass);
        ASSERT_TRUE(client.Connect());
        answers.push_back(client.Send({0x040C, 0, 0, {}}));
        answers.push_back(client.Send({0x040E, 5, 6, {1, 2, 3}}));
    });
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0], 0x040Cu + 1000u);
    EXPECT_EQ(answers[1], 0x040Eu + 1000u);
    ASSERT_EQ(received_.size(), 2u);
    EXPECT_EQ(received_[1].payload, (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST_F(Endpoint, SendersAreToldApartAndTheirClosingIsReported) {
    RunClient([&] {
        MessageClient first(kClass);
        ASSERT_TRUE(first.Connect());
        first.Send({0x040C, 0, 0, {}});
        {
            MessageClient second(kClass);
            ASSERT_TRUE(second.Connect());
            second.Send({0x040C, 0, 0, {}});
        }
        // The first client sends again after the second has gone, so senders_ holds first, second,
        // first.
        first.Send({0x040D, 0, 0, {}});
    });
    // The server may notice a closed connection only after the client thread has ended, so the
    // loop keeps pumping until both are reported, and gives up after 50 passes.
    for (int i = 0; i < 50 && closed_.size() < 2; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(senders_.size(), 3u);
    EXPECT_EQ(senders_[0], senders_[2]);
    EXPECT_NE(senders_[0], senders_[1]);
    std::vector<SenderId> open = {senders_[0], senders_[1]};
    // Both lists are sorted because the test does not check the order in which the closings are
    // reported.
    std::sort(open.begin(), open.end());
    std::sort(closed_.begin(), closed_.end());
    EXPECT_EQ(closed_, open);
}

TEST_F(Endpoint, SecondServerFindsTheFirstRunning) {
    bool another = false;
    RunClient([&] {
        // Tried from the client's thread, so that the first server's event loop keeps running
        // meanwhile.
        MessageServer second(kClass);
        another = second.Listen() == MessageServer::ListenResult::AnotherRunning;
    });
    EXPECT_TRUE(another);
}

TEST_F(Endpoint, StaleSocketFileIsReplaced) {
    // The fixture's server has to go first, or the new one would find it running.
    server_.reset();
    const fs::path stale = fs::path(EndpointPath(kClass).toStdString());
    std::ofstream(stale.string()) << "stale";
    MessageServer fresh(kClass);
    EXPECT_EQ(fresh.Listen(), MessageServer::ListenResult::Listening);
}

TEST_F(Endpoint, OversizedFrameClosesTheConnectionUnanswered) {
    bool closed = false;
    RunClient([&] {
        QLocalSocket socket;
        socket.connectToServer(EndpointPath(kClass));
        ASSERT_TRUE(socket.waitForConnected(2000));
        // The payload length lies little-endian in bytes 8 to 11, so 0x10 in byte 10 alone
        // announces 0x100000 bytes.
        auto header = EncodeFrame({0x040E, 0, 0, {}});
        header[10] = 0x10;  // a payload of 1 MiB: the frame exceeds the limit
        // Sends the 12 header bytes and no payload: the server has to refuse on the announced
        // length alone.
        socket.write(reinterpret_cast<const char*>(header.data()), 12);
        socket.waitForBytesWritten(2000);
        // Waits for the server to hang up. If nothing happens for two seconds the loop ends too,
        // but the socket is then still connected and closed stays false.
        while (socket.state() == QLocalSocket::ConnectedState && socket.waitForReadyRead(2000)) {
        }
        // No bytes to read means that the server sent no answer before it closed.
        closed = socket.state() != QLocalSocket::ConnectedState && socket.bytesAvailable() == 0;
    });
    EXPECT_TRUE(closed);
    EXPECT_TRUE(received_.empty());
}

TEST_F(Endpoint, GarbageIsReadAsFramesOfUnknownMessages) {
    std::optional<std::uint32_t> answer;
    RunClient([&] {
        MessageClient client(kClass);
        ASSERT_TRUE(client.Connect());
        // Arbitrary bytes first, then a proper frame: the server stays in step.
        WindowMessage junk{0xBEEF, 0xFFFF, 0xFFFFFFFF, std::vector<std::uint8_t>(17, 0xFF)};
        // The junk is framed with its true payload length of 17, which tells the reader where the
        // next frame begins.
        client.Send(junk);
        answer = client.Send({0x0001, 0, 0, {}});
    });
    EXPECT_EQ(answer, 1001u);
    ASSERT_EQ(received_.size(), 2u);
    EXPECT_EQ(received_[0].message, 0xBEEF);
}

TEST_F(Endpoint, SocketIsForThisUserOnly) {
    const auto perms = fs::status(EndpointPath(kClass).toStdString()).permissions();
    EXPECT_EQ(perms & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
}

// Does without the fixture, so no server runs, and the runtime directory has to be set here to one
// that exists.
TEST(EndpointClient, NoServerIsAClearError) {
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(fs::temp_directory_path().string()));
    MessageClient client(QStringLiteral("J8NOBODYLISTENS"));
    EXPECT_FALSE(client.Connect());
    EXPECT_FALSE(client.ErrorText().isEmpty());
}

}  // namespace
}  // namespace desktop
