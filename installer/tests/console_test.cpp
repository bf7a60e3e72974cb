#include "console/console_archiver.h"
#include "console/console_window.h"
#include "modal.h"
#include "scratch.h"
#include "ui/installer_boxes.h"
#include "wait_until.h"

#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace inskit {
namespace {

namespace fs = std::filesystem;

std::u32string Row(const ConsoleWindow& window, int row) { return window.Screen().RowText(row); }

// A question and its answer through the window's keys, and the window closing
// itself after the program has ended.
TEST(ConsoleWindow, KeysReachTheProgramAndTheWindowClosesAfterIt) {
    auto process = std::make_unique<PtyProcess>(
        "/bin/sh", std::vector<std::string>{"-c", "printf 'Overwrite? [Y/N] '; read a; echo \"got $a\""}, false,
        ConsoleWindow::kRows, ConsoleWindow::kColumns, ".");
    ASSERT_TRUE(process->Started());
    QPointer<ConsoleWindow> window = new ConsoleWindow(std::move(process), QStringLiteral("ZOK"), nullptr);
    window->show();
    ASSERT_TRUE(WaitUntil([&] { return Row(*window, 0) == U"Overwrite? [Y/N]"; }));
    QTest::keyClicks(window, QStringLiteral("y"));
    QTest::keyClick(window, Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([&] { return !window || Row(*window, 1) == U"got y"; }));
    ASSERT_TRUE(window);
    window->close();
    EXPECT_TRUE(window) << "closed while the program ran";
    EXPECT_TRUE(WaitUntil([&] { return window.isNull(); }));
}

// Closing the window while the program asks hangs it up, as closing a terminal
// does; the window goes after it, and the way the program ended is kept.
TEST(ConsoleWindow, ClosingHangsTheProgramUpAndItsEndIsKept) {
    auto process = std::make_unique<PtyProcess>(
        "/bin/sh", std::vector<std::string>{"-c", "printf 'Overwrite? [Y/N] '; read a; exit 0"}, false,
        ConsoleWindow::kRows, ConsoleWindow::kColumns, ".");
    ASSERT_TRUE(process->Started());
    QPointer<ConsoleWindow> window = new ConsoleWindow(std::move(process), QStringLiteral("ZOK"), nullptr);
    int status = -1;
    QObject::connect(window, &ConsoleWindow::ProgramEnded, [&](int ended) { status = ended; });
    window->show();
    ASSERT_TRUE(WaitUntil([&] { return Row(*window, 0) == U"Overwrite? [Y/N]"; }));
    window->close();
    ASSERT_TRUE(WaitUntil([&] { return status >= 0; }));
    EXPECT_EQ(status, 128 + SIGHUP);
    EXPECT_TRUE(WaitUntil([&] { return window.isNull(); }));
}

// A program that reads single keys asks: its console comes to the front with the keyboard.
TEST(ConsoleWindow, ComesToTheFrontWhenTheProgramAsks) {
    QWidget other;
    other.show();
    auto process = std::make_unique<PtyProcess>(
        "/bin/sh", std::vector<std::string>{"-c", "sleep 0.5; stty -icanon -echo; dd bs=1 count=1 2>/dev/null"}, false,
        ConsoleWindow::kRows, ConsoleWindow::kColumns, ".");
    ASSERT_TRUE(process->Started());
    QPointer<ConsoleWindow> window = new ConsoleWindow(std::move(process), QStringLiteral("ZOK"), nullptr);
    window->show();
    QApplication::setActiveWindow(&other);
    ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == window; }));
    QTest::keyClicks(window, QStringLiteral("y"));
    EXPECT_TRUE(WaitUntil([&] { return !window || !window->ProgramRunning(); }));
}

// The box that reports a run's end must not go with the console that closes
// itself after the run, and the console stays beside the box until it is answered.
TEST(InstallerBoxes, BoxBelongsToTheBackdropAndTheConsoleWaitsForTheAnswer) {
    QWidget backdrop;
    backdrop.show();
    ConsoleArchiver archiver(nullptr);
    ASSERT_EQ(archiver.Start("/bin/sh -c true", ".").result, 33u);
    QPointer<ConsoleWindow> console = archiver.LatestWindow();
    QApplication::setActiveWindow(console);
    InstallerBoxes boxes(backdrop, archiver);
    bool consoleStayed = false;
    const ModalAnswer answer([&](QWidget* box) {
        EXPECT_EQ(box->parentWidget(), &backdrop);
        QTest::qWait(ConsoleWindow::kCloseDelayMs + 1000);
        consoleStayed = console && !console->ProgramRunning();
        QTest::keyClick(box, Qt::Key_Return);
    });
    EXPECT_EQ(boxes.Show(u"ZOK ist beendet, aber VIVIZE3.EXE fehlt!", std::nullopt, 0x2010), 1);
    EXPECT_TRUE(answer.Answered());
    EXPECT_TRUE(consoleStayed);
    EXPECT_TRUE(WaitUntil([&] { return console.isNull(); }));
}

// A run writes more lines than the console shows: the ones scrolled off the top
// are kept with the rows, as the run leaves them when it ends, and a line longer
// than a row stays one.
TEST(ConsoleArchiver, KeepsEveryLineOfTheRunPastItsEnd) {
    const fs::path dir = FreshScratch("inskit");
    std::ofstream(dir / "run") << "i=1; while [ $i -le 40 ]; do echo line $i; i=$((i+1)); done\n"
                                  "printf '%0100d\\n' 7; exit 1\n";
    ConsoleArchiver archiver(nullptr);
    ASSERT_EQ(archiver.Start("/bin/sh " + (dir / "run").string(), dir.string()).result, 33u);
    ASSERT_TRUE(WaitUntil([&] { return !archiver.Running(); }));
    fs::remove_all(dir);
    EXPECT_EQ(archiver.ExitStatus(), 1);
    const std::vector<std::u16string> lines = archiver.ConsoleLines();
    ASSERT_EQ(lines.size(), 41u);
    EXPECT_EQ(lines.front(), u"line 1");
    EXPECT_EQ(lines[39], u"line 40");
    EXPECT_EQ(lines.back(), std::u16string(99, u'0') + u"7");
}

// One program file and the code its start must give; a null content means that no file is created.
// PrintTo lets GoogleTest name a case by its code.
struct StartCase {
    const char* name;
    const char* content;
    fs::perms permissions;
    unsigned result;
    friend void PrintTo(const StartCase& c, std::ostream* out) { *out << "code " << c.result; }
};

class ArchiverStart : public ::testing::TestWithParam<StartCase> {};

// WinExec's codes for programs that cannot run.
TEST_P(ArchiverStart, FailureGivesWinExecsCode) {
    const fs::path dir = FreshScratch("inskit");
    if (GetParam().content != nullptr) {
        std::ofstream(dir / GetParam().name) << GetParam().content;
        fs::permissions(dir / GetParam().name, GetParam().permissions);
    }
    ConsoleArchiver archiver(nullptr);
    const auto start = archiver.Start((dir / "zok").string() + " e " + dir.string() + "/*.LZH", dir.string());
    EXPECT_TRUE(start.directoryEntered);
    EXPECT_EQ(start.result, GetParam().result);
    EXPECT_FALSE(archiver.Running());
    fs::remove_all(dir);
}

// The first case has no file at all, the second a file that may be read but not executed.
INSTANTIATE_TEST_SUITE_P(ConsoleArchiver, ArchiverStart,
                         ::testing::Values(StartCase{"ZOK.EXE", nullptr, fs::perms::none, 2},
                                           StartCase{"ZOK.EXE", "data", fs::perms::owner_read, 11}));

// Only the run goes into the directory it is given; ours stays where it is.
TEST(ConsoleArchiver, FindsTheProgramWhateverTheCaseAndRunsItInTheDirectoryGiven) {
    const fs::path dir = FreshScratch("inskit");
    fs::create_directories(dir / "target");
    std::ofstream(dir / "Zok.Exe") << "#!/bin/sh\npwd > where; echo \"$@\" > args\n";
    fs::permissions(dir / "Zok.Exe", fs::perms::owner_all);
    const fs::path ours = fs::current_path();
    ConsoleArchiver archiver(nullptr);
    EXPECT_EQ(
        archiver.Start((dir / "ZOK").string() + " e " + dir.string() + "/*.LZH", (dir / "target").string()).result,
        33u);
    EXPECT_EQ(fs::current_path(), ours);
    EXPECT_TRUE(WaitUntil([&] { return !archiver.Running(); }));
    std::string where;
    std::string args;
    std::getline(std::ifstream(dir / "target" / "where"), where);
    std::getline(std::ifstream(dir / "target" / "args"), args);
    EXPECT_EQ(where, (dir / "target").string());
    EXPECT_EQ(args, "e " + dir.string() + "/*.LZH");
    fs::remove_all(dir);
}

// A directory the run cannot go into starts nothing, and says so apart from a program that cannot start.
TEST(ConsoleArchiver, DirectoryThatCannotBeEnteredStartsNothing) {
    const fs::path dir = FreshScratch("inskit");
    std::ofstream(dir / "ZOK") << "#!/bin/sh\ntouch ran\n";
    fs::permissions(dir / "ZOK", fs::perms::owner_all);
    std::ofstream(dir / "a file") << "";
    ConsoleArchiver archiver(nullptr);
    const auto start = archiver.Start((dir / "ZOK").string(), (dir / "a file" / "target").string());
    EXPECT_FALSE(start.directoryEntered);
    EXPECT_FALSE(archiver.Running());
    EXPECT_EQ(archiver.LatestWindow(), nullptr);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace inskit
