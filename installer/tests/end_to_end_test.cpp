/*
 * Runs whole installations in this process, with real windows, files and child programs, and then
 * checks what they left on the disk. A test inserts a disk, and Install() builds the installer
 * with a robot as its user and runs the event loop until the application quits. What the robot saw
 * comes back as a Result, while the Expect methods compare the program directory, the menu entries
 * and the running programs with the package. The disk has to be in before Install() starts; later
 * changes go through the hooks of the script.
 */
#include "installer_robot.h"
#include "package_fixture.h"
#include "platform/window_system.h"
#include "progman/desktop_entry.h"
#include "progman/program_manager.h"
#include "wait_until.h"

#include <QProcess>
#include <QRegularExpression>
#include <chrono>
#include <set>

namespace inskit {
namespace {

// Copied out of the robot before Install() returns, since the robot and the window end with that
// call. The messages stand in the order in which their boxes appeared.
struct Result {
    std::vector<QString> messages;
    bool lastReached;
    int consoleAnswers;
};

// Everything a test checks lies below root_: the program directory, the menu entries, the run
// directory and the list of opened files. Install() builds all its objects anew, so a test can
// install twice over the same directory.
class EndToEnd : public PackageFixture {
protected:
    // The installer as main() puts it together.
    Result Install(RobotScript script) {
        // The order of these objects matters: the window and the program manager are built on the
        // same WindowSystem, and the robot on the window, so each is destroyed before what it
        // refers to.
        WindowSystem windows;
        InstallWindow window(windows, installer().string());
        ProgramManager programManager(windows, window.Boxes());
        // The robot is made before exec() because its timer fires only in an event loop, including
        // the nested ones of modal dialogs.
        InstallerRobot robot(window, std::move(script));
        window.showMaximized();
        QApplication::exec();
        return {robot.messages, robot.lastReached, robot.consoleAnswers};
    }

    // An installation whose HEUTE.TXT the user changed, and which is older than the package's.
    fs::path InstalledWithAnOlderChangedFile() {
        InsertDisk("single");
        // ASSERT_TRUE cannot be used here, as it needs a function that returns void.
        EXPECT_TRUE(Install({target().string(), 101, {}, {}, {}}).lastReached);
        const fs::path changed = target() / "HEUTE.TXT";
        std::ofstream(changed) << kChangedToday;
        // The time is set after the stream has closed, because writing makes the file new again.
        // Going back 24 * 365 * 10 = 87600 hours, about ten years, makes the archiver ask about
        // the file instead of skipping it as newer or the same.
        fs::last_write_time(changed, fs::last_write_time(changed) - std::chrono::hours(24 * 365 * 10));
        return changed;
    }
    static constexpr const char* kChangedToday = "09:00 W verändert\n";

    // A blank in the path: the menu entries and the opener must still work.
    fs::path target() const { return root_ / "Meine Programme"; }

    void ExpectPackageInstalled(const char* preset) {
        // G_Kal.GK3 comes on top of the package's files: it must hold the bytes of the chosen
        // preset, for instance those of G_AKAL.GK3 after button 102.
        std::set<std::string> expected = {"G_Kal.GK3"};
        for (const auto& [name, source] : PackageFiles()) {
            if (name == "COMMDLG.DLL") continue;  // deleted on Windows 3.10
            expected.insert(name);
            EXPECT_EQ(ReadWhole(target() / name), ReadWhole(source)) << name;
        }
        std::set<std::string> present;
        for (const auto& entry : fs::directory_iterator(target())) present.insert(entry.path().filename().string());
        // Comparing whole sets also finds what should be gone, such as COMMDLG.DLL or an archive
        // left behind.
        EXPECT_EQ(present, expected);
        EXPECT_EQ(ReadWhole(target() / "G_Kal.GK3"), ReadWhole(fs::path(PACKAGE_DIR) / preset));
    }

    void ExpectMenuEntries() {
        const fs::path applications = root_ / "data" / "applications";
        for (const auto& [entry, program] :
             {std::pair{"j8-J8-J8.desktop", "J8W.EXE"}, {"j8-J8-Wecker.desktop", "ALRM.EXE"}}) {
            // The line breaks on both sides make the search match the whole Exec line. The path
            // holds a blank, so it has to be quoted as the desktop entry needs it.
            const std::string exec = "\nExec=" + QuoteExecArgument((target() / program).string()) + "\n";
            EXPECT_NE(ReadWhole(applications / entry).find(exec), std::string::npos) << entry;
        }
    }

    // The alarm clock starts from the program directory and takes the calendar program's appointments.
    void ExpectAlarmClockRuns() {
        QProcess alarm;
        auto environment = QProcessEnvironment::systemEnvironment();
        // Both programs run without a display.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        alarm.setProcessEnvironment(environment);
        alarm.start(QString::fromStdString((target() / "ALRM.EXE").string()));
        ASSERT_TRUE(alarm.waitForStarted());
        // The calendar program may start only once this file shows that the alarm clock is up.
        ASSERT_TRUE(WaitUntil([&] { return fs::exists(root_ / "run" / "ZIMTWECKER"); }));
        QProcess calendar;
        calendar.setProcessEnvironment(environment);
        calendar.setProcessChannelMode(QProcess::MergedChannels);
        calendar.start(QString::fromStdString((target() / "J8W.EXE").string()));
        EXPECT_TRUE(calendar.waitForFinished(60000));
        EXPECT_EQ(calendar.exitCode(), 0) << calendar.readAll().toStdString();
        // The alarm clock must outlast the calendar program; as it does not end by itself, it is
        // killed and waited for.
        EXPECT_EQ(alarm.state(), QProcess::Running);
        alarm.kill();
        alarm.waitForFinished();
    }
};

// With a blank in the program directory, each text reaches the opener whole.
TEST_F(EndToEnd, InstallsFromOneDisk) {
    InsertDisk("single");
    const Result result = Install({target().string(), 102, {}, {}, {}});
    EXPECT_TRUE(result.lastReached);
    EXPECT_EQ(result.messages, std::vector<QString>{});
    ExpectPackageInstalled("G_AKAL.GK3");
    ExpectMenuEntries();
    ExpectAlarmClockRuns();
    // A set, since the order in which the texts are opened does not matter; each line must be a
    // full path with its blank.
    std::set<std::string> opened;
    std::istringstream lines(ReadWhole(root_ / "opened"));
    for (std::string line; std::getline(lines, line);) opened.insert(line);
    const std::string t = target().string();
    EXPECT_EQ(opened, (std::set<std::string>{t + "/bestell.txt", t + "/REKLAME.TXT", t + "/share.txt",
                                             t + "/was_ist.neu", t + "/HANDBUCH.WRI"}));
}

TEST_F(EndToEnd, InstallsFromTwoDisks) {
    InsertDisk("install");
    RobotScript script{target().string(), 103, {}, {}, {}};
    // The robot calls this hook before it clicks OK, so the other disk is already in when the
    // installer goes on.
    script.onMessage = [this](const QString& text) {
        if (text.startsWith(QStringLiteral("Bitte die Programmdiskette")))
            InsertDisk("program");
        else if (text.startsWith(QStringLiteral("Bitte wieder die Installationsdiskette")))
            InsertDisk("install");
    };
    const Result result = Install(script);
    EXPECT_TRUE(result.lastReached);
    const QString d = QString::fromStdString(drive().string());
    EXPECT_EQ(result.messages,
              (std::vector<QString>{"Bitte die Programmdiskette in Laufwerk " + d + " einlegen!",
                                    "Bitte wieder die Installationsdiskette in Laufwerk " + d + " einlegen!"}));
    ExpectPackageInstalled("G_CHKAL.GK3");
    ExpectMenuEntries();
}

// A file where the program directory should be: the archiver cannot go into
// it, and the installer says so and ends in its own directory.
TEST_F(EndToEnd, ProgramDirectoryThatIsAFileIsReportedAndNothingRuns) {
    InsertDisk("single");
    std::ofstream(target()) << "kein Verzeichnis";
    // Noted beforehand, because the installer runs in this process and would take the test's own
    // directory along if it changed it.
    const fs::path ours = fs::current_path();
    const Result result = Install({target().string(), 101, {}, {}, {}});
    EXPECT_FALSE(result.lastReached);
    EXPECT_EQ(result.messages, std::vector<QString>{"In das Programmverzeichnis kann nicht gewechselt werden!"});
    EXPECT_EQ(result.consoleAnswers, 0);
    EXPECT_EQ(ReadWhole(target()), "kein Verzeichnis");
    EXPECT_EQ(fs::current_path(), ours);
}

// Installing again over a changed, older file: the archiver asks, and the
// answer is typed into its console window.
TEST_F(EndToEnd, OverwriteQuestionIsAnsweredInTheConsoleWindow) {
    const fs::path changed = InstalledWithAnOlderChangedFile();

    const Result again = Install({target().string(), 101, {}, {}, {}});
    EXPECT_TRUE(again.lastReached);
    // Only the aged HEUTE.TXT may raise a question; the other files are as the first installation
    // left them.
    EXPECT_EQ(again.consoleAnswers, 1);
    EXPECT_EQ(ReadWhole(changed), ReadWhole(fs::path(PACKAGE_DIR) / "HEUTE.TXT"));
    const fs::path applications = root_ / "data" / "applications";
    // Still the entries for J8 and Wecker alone: the second installation must replace them, not
    // add to them.
    EXPECT_EQ(std::distance(fs::directory_iterator(applications), fs::directory_iterator()), 2);
}

// N keeps the user's file: the archiver ends with 0, and the installation goes on.
TEST_F(EndToEnd, OverwriteQuestionAnsweredNoKeepsTheFileAndGoesOn) {
    const fs::path changed = InstalledWithAnOlderChangedFile();

    RobotScript script{target().string(), 101, {}, {}, {}};
    script.consoleAnswer = QStringLiteral("N");
    const Result again = Install(script);
    EXPECT_TRUE(again.lastReached);
    EXPECT_EQ(again.messages, std::vector<QString>{});
    EXPECT_EQ(again.consoleAnswers, 1);
    // The user's text is still there, although the package holds a newer file.
    EXPECT_EQ(ReadWhole(changed), kChangedToday);
}

}  // namespace
}  // namespace inskit
