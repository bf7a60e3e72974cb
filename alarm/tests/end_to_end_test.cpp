/*
 * Runs the built programs as processes of their own and talks to the alarm clock over its local
 * socket, through the message client, raw bytes or the feeder program. A test starts the clock,
 * waits until it answers or its socket appears, sends something and then looks at exit codes,
 * process states, files and the transcript of the message boxes. The scratch directory holds the
 * socket, the transcript and the helper scripts, so one test does not see what another left.
 * Processes still running at the end are killed in TearDown.
 */
#include "alarm_constants.h"
#include "logic_fixture.h"
#include "frame.h"
#include "message_endpoint.h"

#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace alrm::testing {
namespace {

namespace fs = std::filesystem;

// The endpoint's name, which is also the file name of the socket in the runtime directory.
const QString kClass = QStringLiteral("ZIMTWECKER");
constexpr int kStartMs = 20000;
// Two six-second ticks and a margin; only an upper bound, never a measurement.
constexpr int kFiringMs = 60000;

// A file that cannot be opened gives an empty string, not an error.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Children of `parent` that have ended and were never waited for.
int ZombieChildren(pid_t parent) {
    int count = 0;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        // Entries that are no process, and processes that ended since the listing, have no stat
        // line to read and are passed over.
        if (!std::getline(stat, line)) continue;
        // pid (name) state ppid: the name may hold blanks, so read after its ")".
        std::istringstream rest(line.substr(line.rfind(')') + 1));
        // The last bracket counts, because the name may hold brackets too: "12 (a) b) Z 7" gives
        // state Z and parent 7.
        char state = 0;
        pid_t ppid = 0;
        if (rest >> state >> ppid && ppid == parent && state == 'Z') ++count;
    }
    return count;
}

// The real programs in a scratch directory that is also their runtime directory.
class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep runs side by side out of each other's directory.
        dir_ = fs::temp_directory_path() / ("j8-alrm-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "run");
        fs::permissions(dir_ / "run", fs::perms::owner_all);
        // Set in the test process itself, since its own clients look for the socket there too. It
        // has to come before the environment is copied below, or the started programs would miss
        // it.
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString((dir_ / "run").string()));
        env_ = QProcessEnvironment::systemEnvironment();
        // Lets the Qt programs run without a display.
        env_.insert("QT_QPA_PLATFORM", "offscreen");
        env_.insert("ALRM_BOX_TRANSCRIPT", QString::fromStdString(Transcript().string()));
    }
    void TearDown() override {
        // The processes have to be gone before the directory is removed, as they may still write
        // into it.
        for (auto& process : processes_) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished();
            }
        }
        fs::remove_all(dir_);
    }

    fs::path Transcript() const { return dir_ / "boxes.txt"; }

    QProcess& Start(const QString& program, const QStringList& arguments = {}) {
        // Held by pointer, so that the references handed out stay valid when the vector grows.
        processes_.push_back(std::make_unique<QProcess>());
        QProcess& process = *processes_.back();
        process.setProcessEnvironment(env_);
        process.start(program, arguments);
        EXPECT_TRUE(process.waitForStarted());
        return process;
    }

    QProcess& StartAlarmClock() { return Start(QStringLiteral(ALRM_PATH)); }

    // Waits until the alarm clock answers on its socket.
    static bool Answering() {
        for (int waited = 0; waited < kStartMs; waited += 50) {
            // A new client for each try, since the socket may not exist yet at the first. WM_NULL
            // asks for nothing, so a reply only shows that messages are being handled. With 50 ms
            // between tries there are at most 400 of them.
            desktop::MessageClient probe(kClass);
            if (probe.Connect() && probe.Send({desktop::WM_NULL, 0, 0, {}})) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    struct Outcome {
        int exitCode;
        std::string out;
        std::string err;
    };

    Outcome Feed(const std::string& lines) {
        const fs::path file = dir_ / "heute.txt";
        // The unnamed stream is closed at the end of this statement, so the file is complete
        // before the feeder reads it.
        std::ofstream(file) << lines;
        QProcess& feed = Start(QStringLiteral(J8FEED_PATH), {QString::fromStdString(file.string())});
        feed.waitForFinished();
        return {feed.exitCode(), feed.readAllStandardOutput().toStdString(), feed.readAllStandardError().toStdString()};
    }

    fs::path dir_;
    QProcessEnvironment env_;
    std::vector<std::unique_ptr<QProcess>> processes_;
};

TEST_F(EndToEnd, HandOverFiresStartsAndEndsAfterTheLastLine) {
    const fs::path marker = dir_ / "started";
    const fs::path program = dir_ / "Melden.sh";
    // The script writes its first argument to the marker, which proves both the start and the
    // passing of arguments.
    std::ofstream(program) << "#!/bin/sh\necho \"$1\" > \"" << marker.string() << "\"\n";
    fs::permissions(program, fs::perms::owner_all);

    QProcess& alarm = StartAlarmClock();
    ASSERT_TRUE(Answering());

    // The second instance has to show its box and end by itself while the first keeps the socket.
    QProcess& second = StartAlarmClock();
    ASSERT_TRUE(second.waitForFinished());
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(ReadFile(Transcript()), "Wecker:\tDiese Anwendung kann nur einmal ausgeführt werden!\t0x2010\n");

    {
        // Begin, close and end go over one connection, because a hand-over ends with the
        // connection that began it. The refused close leaves the box about the running transfer in
        // the transcript.
        desktop::MessageClient calendar(kClass);
        ASSERT_TRUE(calendar.Connect());
        EXPECT_EQ(calendar.Send({MSG_TRANSFER_BEGIN, 0, 0, {}}), 1u);
        EXPECT_TRUE(calendar.Send({desktop::WM_CLOSE, 0, 0, {}}));
        EXPECT_TRUE(Answering()) << "closing is refused while the hand-over is open";
        EXPECT_TRUE(calendar.Send({MSG_TRANSFER_END, 0, 0, {}}));
    }
    EXPECT_EQ(alarm.state(), QProcess::Running);

    // Both lines are due at once: the program start first (sorted), then the alarm.
    const Outcome fed = Feed("00:00 A " + program.string() + " eins\n00:00 WA " + (dir_ / "fehlt").string() + "\n");
    ASSERT_EQ(fed.exitCode, 0) << fed.err;
    EXPECT_EQ(fed.out, "j8feed: handed over 2 appointment(s)\n");

    // The lines fire on separate ticks; deleting the second empties the list, which makes the
    // clock quit.
    ASSERT_TRUE(alarm.waitForFinished(kFiringMs)) << "ends by itself after the last line fired";
    EXPECT_EQ(alarm.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(alarm.exitCode(), 0);
    EXPECT_EQ(ReadFile(marker), "eins\n");
    // The successful start leaves no box. The line of both kinds leaves two, first its alarm and
    // then the failed start, since the file "fehlt" was never created.
    EXPECT_EQ(ReadFile(Transcript()),
              "Wecker:\tDiese Anwendung kann nur einmal ausgeführt werden!\t0x2010\n"
              "Achtung\tEs werden gerade Daten übertragen!\t0x2010\n"
              "Wecken!\t00:00 Wecken Ausführen " +
                  (dir_ / "fehlt").string() +
                  "\t0x2030\n"
                  "Wecker: Fehler bei Programmausführung!\t" +
                  (dir_ / "fehlt").string() + ": Datei nicht gefunden!\t0x2030\n");
}

TEST_F(EndToEnd, BadInputOnTheSocketNeitherCrashesNorStopsIt) {
    QProcess& alarm = StartAlarmClock();
    ASSERT_TRUE(Answering());
    {
        desktop::MessageClient calendar(kClass);
        ASSERT_TRUE(calendar.Connect());
        auto cut = Block({Record(0, 1, 23, 0, "a"), Record(1, 1, 23, 1, "cut")});
        // Two records take 520 bytes. Cut to 300, the block keeps the first whole and 40 bytes of
        // the second, which must be left out.
        cut.resize(300);
        // No record is marked last here, so reading has to stop at the end of the block.
        auto noLast = Block({Record(0, 1, 23, 2, "b"), Record(0, 1, 25, 75, "out of range")});
        EXPECT_TRUE(calendar.Send({MSG_APPOINTMENTS, 0, 0, cut}));
        EXPECT_TRUE(calendar.Send({MSG_APPOINTMENTS, 0, 0, noLast}));
        EXPECT_TRUE(calendar.Send({MSG_APPOINTMENTS, 0, 0, {}}));
        // 5000 bytes hold 19 whole records of 260, 4940 bytes, and a rest of 60. Their kind is 0,
        // so they ask for neither a box nor a program.
        EXPECT_TRUE(calendar.Send({MSG_APPOINTMENTS, 0, 0, std::vector<std::uint8_t>(5000, 0)}));
        EXPECT_TRUE(calendar.Send({0x7FFF, 0xFFFF, 0xFFFFFFFF, std::vector<std::uint8_t>(99, 0xFF)}));
    }
    // The length is given because the bytes contain zeros, at which a plain C string would end.
    // They are written to a bare socket, since the client would wrap them in a proper frame.
    for (const QByteArray& raw : {QByteArray("\x0e\x04\0\0\0\0\0\0\xff\xff\xff\x7f", 12), QByteArray(40, '\xA5')}) {
        QLocalSocket socket;
        socket.connectToServer(desktop::EndpointPath(kClass));
        ASSERT_TRUE(socket.waitForConnected());
        socket.write(raw);
        socket.waitForBytesWritten();
        // Whether a reply comes is left open; running into the time limit is no failure.
        socket.waitForReadyRead(500);
    }
    EXPECT_TRUE(Answering());
    EXPECT_EQ(alarm.state(), QProcess::Running);

    // No hand-over is open, so the close has to go through without a box; the missing transcript
    // confirms it.
    desktop::MessageClient closer(kClass);
    ASSERT_TRUE(closer.Connect());
    EXPECT_TRUE(closer.Send({desktop::WM_CLOSE, 0, 0, {}}));
    ASSERT_TRUE(alarm.waitForFinished());
    EXPECT_EQ(alarm.exitCode(), 0);
    EXPECT_FALSE(fs::exists(Transcript())) << "no box was shown";
}

// The counterpart to the refused close above: once the connection that sent "begin" is lost, the
// alarm clock must let itself be closed again.
TEST_F(EndToEnd, FeederThatDiesMidHandOverNoLongerBlocksClosing) {
    QProcess& alarm = StartAlarmClock();
    ASSERT_TRUE(Answering());
    {
        // Dropped without "end", as the kernel drops the socket of a killed feeder.
        QLocalSocket feeder;
        feeder.connectToServer(desktop::EndpointPath(kClass));
        ASSERT_TRUE(feeder.waitForConnected());
        const auto begin = desktop::EncodeFrame({MSG_TRANSFER_BEGIN, 0, 0, {}});
        feeder.write(reinterpret_cast<const char*>(begin.data()), static_cast<qint64>(begin.size()));
        // The reply shows that the hand-over has really begun. Without this wait the socket could
        // be dropped before "begin" was handled, and the test would pass without testing anything.
        ASSERT_TRUE(feeder.waitForReadyRead());
        feeder.abort();
    }
    ASSERT_TRUE(Answering());
    desktop::MessageClient closer(kClass);
    ASSERT_TRUE(closer.Connect());
    EXPECT_TRUE(closer.Send({desktop::WM_CLOSE, 0, 0, {}}));
    ASSERT_TRUE(alarm.waitForFinished());
    EXPECT_EQ(alarm.exitCode(), 0);
    EXPECT_FALSE(fs::exists(Transcript())) << "closing was refused: " << ReadFile(Transcript());
}

TEST_F(EndToEnd, StartedProgramsLeaveNoZombies) {
    const fs::path marker = dir_ / "started";
    const fs::path program = dir_ / "Melden.sh";
    std::ofstream(program) << "#!/bin/sh\necho fertig > \"" << marker.string() << "\"\n";
    fs::permissions(program, fs::perms::owner_all);
    QProcess& alarm = StartAlarmClock();
    ASSERT_TRUE(Answering());
    // The 23:59 line keeps the list from running empty; otherwise the clock would quit after the
    // first line and there would be no parent left whose children could be counted.
    const Outcome fed = Feed("00:00 A " + program.string() + "\n23:59 - bleibt\n");
    ASSERT_EQ(fed.exitCode, 0) << fed.err;
    const auto zombies = [&] { return ZombieChildren(static_cast<pid_t>(alarm.processId())); };
    // Waits for the marker rather than a fixed time, as the start depends on the clock's next
    // tick.
    for (int waited = 0; waited < kFiringMs && !fs::exists(marker); waited += 100)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(fs::exists(marker)) << "the program was never started";
    // Reaped as it ends: only an upper bound that stops the wait.
    for (int waited = 0; waited < 5000 && zombies() > 0; waited += 50)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(zombies(), 0);
    EXPECT_EQ(alarm.state(), QProcess::Running);
}

TEST_F(EndToEnd, FeederReportsBadLinesAndAMissingAlarmClock) {
    const Outcome bad = Feed("07:05 W gut\n7:60 W schlecht\n");
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_EQ(bad.err, "j8feed: " + (dir_ / "heute.txt").string() +
                           ":2: bad time '7:60' (expected HH:MM from 00:00 to 23:59)\n");
    const Outcome alone = Feed("07:05 W Zahnarzt\n");
    EXPECT_EQ(alone.exitCode, 1);
    // Position 0 from rfind means that the message starts with this text; what follows it is not
    // fixed here.
    EXPECT_EQ(alone.err.rfind("j8feed: no alarm clock is running", 0), 0u) << alone.err;
}

TEST_F(EndToEnd, PeerOfAnotherUserIsRefused) {
    // Only root can start the clock under another user id and still connect from outside it.
    if (::geteuid() != 0 || !fs::exists("/usr/bin/setpriv"))
        GTEST_SKIP() << "needs root and setpriv to run the alarm clock as another user";
    const fs::path run = dir_ / "run";
    // The other user needs the execute right on the scratch directory to reach both the program
    // copy and the runtime directory.
    fs::permissions(dir_, fs::perms::owner_all | fs::perms::others_exec | fs::perms::group_exec);
    // The runtime directory is open to its owner alone, so it must belong to the user who creates
    // the socket in it.
    ASSERT_EQ(::chown(run.c_str(), 65534, 65534), 0);
    // The build's alrm is out of the other user's reach when the checkout lies in a private directory.
    const fs::path program = dir_ / "alrm";
    fs::copy_file(ALRM_PATH, program);
    Start(QStringLiteral("/usr/bin/setpriv"),
          {"--reuid=65534", "--regid=65534", "--clear-groups", QString::fromStdString(program.string())});
    ASSERT_TRUE([&] {
        // Looks for the socket file instead of calling Answering, whose client would itself be a
        // peer of the wrong user and be refused.
        for (int waited = 0; waited < kStartMs && !fs::exists(run / "ZIMTWECKER"); waited += 50)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return fs::exists(run / "ZIMTWECKER");
    }());
    // Root passes the socket's permissions; the alarm clock itself must refuse it.
    QLocalSocket stranger;
    stranger.connectToServer(QString::fromStdString((run / "ZIMTWECKER").string()));
    ASSERT_TRUE(stranger.waitForConnected());
    // A well-formed "begin", which gets a reply from a clock of the same user. A closed connection
    // without a single byte therefore comes from the refusal and not from a bad frame.
    const auto frame = desktop::EncodeFrame({MSG_TRANSFER_BEGIN, 0, 0, {}});
    stranger.write(reinterpret_cast<const char*>(frame.data()), static_cast<qint64>(frame.size()));
    stranger.waitForBytesWritten();
    // Reads on until the clock hangs up or a wait runs out; the check below tells the two apart.
    while (stranger.state() == QLocalSocket::ConnectedState && stranger.waitForReadyRead()) {
    }
    EXPECT_EQ(stranger.state(), QLocalSocket::UnconnectedState);
    EXPECT_EQ(stranger.bytesAvailable(), 0);
}

}  // namespace
}  // namespace alrm::testing
