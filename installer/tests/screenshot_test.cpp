/*
 * Runs a whole installation from a single disk on a real X screen and saves two pictures, one of
 * the archiver's console and one of the preset dialog. The robot answers the dialogs from the
 * script, whose two hooks take the pictures while the event loop runs.
 */
#include "installer_robot.h"
#include "package_fixture.h"
#include "platform/window_system.h"
#include "progman/program_manager.h"
#include "wait_until.h"

#include <QScreen>

namespace inskit {
namespace {

// Saves what is on the (virtual) screen.
void SaveScreen(const char* name)
{
    fs::create_directories(SCREENSHOT_DIR);
    const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
    // A null pixmap means that the screen could not be grabbed.
    EXPECT_FALSE(screen.isNull());
    EXPECT_TRUE(screen.save(QString::fromStdString((fs::path(SCREENSHOT_DIR) / name).string())));
}

class Screenshots : public PackageFixture {
protected:
    void SetUp() override
    {
        // The skip leaves SetUp at once, so the distribution disks are not built for a run that
        // cannot take pictures.
        if (!qEnvironmentVariableIsSet("DISPLAY") || QGuiApplication::platformName() != QStringLiteral("xcb"))
            GTEST_SKIP() << "needs an X server: run under xvfb-run (Debian xvfb, xauth)";
        PackageFixture::SetUp();
    }
};

TEST_F(Screenshots, PresetDialogOverTheBackdropAndTheArchiversConsole)
{
    InsertDisk("single");
    WindowSystem windows;
    const auto programManager = ProgramManager::StartIfAvailable(windows);
    InstallWindow window(windows, installer().string());
    RobotScript script{(root_ / "TERMINE").string(), 101, {}, {}, {}};
    bool consoleTaken = false;
    bool presetTaken = false;
    script.onConsole = [&](ConsoleWindow& console) {
        // The hook may be called repeatedly; the picture waits for the first row with text and is
        // taken once.
        bool shows = false;
        for (int row = 0; row < console.Screen().Rows(); ++row)
            shows = shows || !console.Screen().RowText(row).empty();
        if (!consoleTaken && shows) {
            consoleTaken = true;
            console.raise();
            QTest::qWait(200);
            SaveScreen("inskit-console.png");
        }
    };
    script.onPreset = [&](QWidget& dialog) {
        presetTaken = true;
        // The console closes itself a moment after the archiver; then only the backdrop is behind.
        EXPECT_TRUE(WaitUntil([&] { return window.Archiver().LatestWindow() == nullptr; }));
        dialog.raise();
        dialog.activateWindow();
        QTest::qWait(200);
        SaveScreen("inskit-kaldlg.png");
    };
    InstallerRobot robot(window, script);
    window.showMaximized();
    // Blocks until the application quits; the flags checked afterwards prove that both hooks
    // really ran.
    QApplication::exec();
    EXPECT_TRUE(robot.lastReached);
    EXPECT_TRUE(consoleTaken);
    EXPECT_TRUE(presetTaken);
}

}  // namespace
}  // namespace inskit
