#include "package_fixture.h"
#include "x_desktop.h"

#include "menu_reader.h"

#include <QDir>
#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace inskit {
namespace {

// What the archiver's console shows a moment after its run, and a little more.
constexpr int kConsoleCloseDelayMs = 1500 + 1000;

const QString kMarkerMissing = QStringLiteral("inskit: Fehler: ZOK ist beendet, aber VIVIZE3.EXE fehlt!");

// The real installer on a desktop with a window manager, answered with real
// keys and clicks. Every run ends with status 0, never by a signal, and leaves
// no process behind; every box it shows is answered, and each dialog is saved
// as a picture into the build directory.
class Acceptance : public PackageFixture {
protected:
    void SetUp() override {
        if (!qEnvironmentVariableIsSet("DISPLAY") || QGuiApplication::platformName() != QStringLiteral("xcb"))
            GTEST_SKIP() << "needs an X desktop: run under desktop/tests/run_under_x.sh";
        PackageFixture::SetUp();
        const QString dpi = qEnvironmentVariable("RUN_UNDER_X_DPI", QStringLiteral("96"));
        shots_ = QStringLiteral(SCREENSHOT_DIR "/") + dpi + QStringLiteral("dpi");
        QDir().mkpath(shots_);
    }

    void TearDown() override {
        if (inskit_.state() != QProcess::NotRunning) {
            inskit_.kill();
            inskit_.waitForFinished();
        }
        PackageFixture::TearDown();
    }

    fs::path target() const { return root_ / "Meine Programme"; }

    // Starts INSKIT.EXE from the drive, through `wrapper` if one is given.
    void Start(QStringList wrapper = {}) {
        wrapper << QString::fromStdString(installer().string());
        inskit_.start(wrapper.takeFirst(), wrapper);
        ASSERT_TRUE(inskit_.waitForStarted());
        backdrop_ = XDesktop::WaitForWindow(QStringLiteral("J8 installieren"));
    }

    // The next window of that name over the backdrop, pictured.
    QString Await(const QString& name, const QString& picture) {
        const QString id = XDesktop::WaitForWindow(name, {backdrop_});
        if (!id.isEmpty() && !picture.isEmpty()) XDesktop::Screenshot(id, shots_ + "/" + picture + ".png");
        return id;
    }

    // The next dialog or box of that name, pictured: a modal frame with our icon.
    QString AwaitModal(const QString& name, const QString& picture) {
        const QString id = Await(name, picture);
        EXPECT_EQ(XDesktop::ModalFrameFaults(id).join(QLatin1Char('\n')).toStdString(), "") << name.toStdString();
        return id;
    }

    void Answer(const QString& id, const QStringList& keys) {
        XDesktop::Keys(id, keys);
        EXPECT_TRUE(XDesktop::WaitUntilGone(id)) << "still open after " << keys.join(' ').toStdString();
    }

    void EnterDirectory(const fs::path& dir) {
        const QString id = AwaitModal(QStringLiteral("Programmverzeichnis"), QStringLiteral("directory"));
        XDesktop::Keys(id, {"ctrl+a"});
        XDesktop::Type(id, QString::fromStdString(dir.string()));
        Answer(id, {"Return"});
    }

    // The dialog comes while the archiver's console may still be closing; the
    // window manager moves the focus when it goes, so a user would wait for it.
    QString PresetDialog(const QString& picture) {
        const QString id = AwaitModal(QStringLiteral("Voreinstellung"), picture);
        const QDeadlineTimer patience(30000);
        while (!XDesktop::Windows(QStringLiteral("ZOK.EXE")).empty() && !patience.hasExpired()) QThread::msleep(100);
        return id;
    }

    // The first key after the focus arrives may reach the dialog before it
    // knows it is active; choosing twice does no harm.
    void ChooseAustria() {
        const QString id = PresetDialog(QStringLiteral("kaldlg"));
        XDesktop::Keys(id, {"alt+t"});
        Answer(id, {"alt+t", "Return"});
    }

    // The whole installation with the proposed directory as it stands; the first
    // key may come before the dialog is active.
    void InstallIntoTheProposal() {
        Start();
        const QString directory = Await(QStringLiteral("Programmverzeichnis"), {});
        XDesktop::Keys(directory, {"End"});
        Answer(directory, {"Return"});
        ChooseAustria();
        CloseLastDialog();
        ExpectEnd({});
    }

    void CloseLastDialog() {
        Answer(AwaitModal(QStringLiteral("J8 installieren"), QStringLiteral("lastdlg")), {"Return"});
    }

    // The installer ends by itself with status 0, having shown exactly `boxes`.
    void ExpectEnd(const QStringList& boxes) {
        ASSERT_TRUE(inskit_.waitForFinished(60000)) << "the installer did not end";
        EXPECT_EQ(inskit_.exitStatus(), QProcess::NormalExit) << "ended by a signal";
        EXPECT_EQ(inskit_.exitCode(), 0);
        std::vector<std::string> shown;
        for (const QString& line : QString::fromUtf8(inskit_.readAllStandardError()).split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1String("inskit: "))) shown.push_back(line.toStdString());
        std::vector<std::string> expected;
        for (const QString& box : boxes) expected.push_back(box.toStdString());
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(ProcessesLeft().join(QLatin1Char('\n')).toStdString(), "");
    }

    // Programs started from the scratch world (the archiver, the opener) that still run.
    QStringList ProcessesLeft() const {
        QStringList left;
        const QDeadlineTimer patience(5000);
        do {
            left.clear();
            for (const auto& entry : fs::directory_iterator("/proc")) {
                const std::string pid = entry.path().filename().string();
                if (pid.find_first_not_of("0123456789") != std::string::npos || pid == std::to_string(getpid()))
                    continue;
                std::error_code error;
                for (const char* link : {"exe", "cwd"}) {
                    const std::string where = fs::read_symlink(entry.path() / link, error).string();
                    if (!error && where.starts_with(root_.string())) {
                        left << QString::fromStdString(pid + " " + where);
                        break;
                    }
                }
            }
            if (left.isEmpty()) break;
            QThread::msleep(100);
        } while (!patience.hasExpired());
        return left;
    }

    // The archiver that the installer runs from the drive, while it runs.
    std::optional<std::string> ArchiverProcess() const {
        for (const auto& entry : fs::directory_iterator("/proc")) {
            std::error_code error;
            if (fs::read_symlink(entry.path() / "exe", error) == drive() / "ZOK.EXE")
                return entry.path().filename().string();
        }
        return std::nullopt;
    }

    // The archiver asks while its terminal is out of line mode, reading single keys.
    static bool Asks(const std::string& pid) {
        std::error_code error;
        const fs::path terminal = fs::read_symlink(fs::path("/proc") / pid / "fd" / "0", error);
        const int fd = error ? -1 : open(terminal.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return false;
        termios mode{};
        const bool asks = tcgetattr(fd, &mode) == 0 && (mode.c_lflag & ICANON) == 0;
        close(fd);
        return asks;
    }

    // How many times the process has called read().
    static long long Reads(const std::string& pid) {
        std::ifstream io(fs::path("/proc") / pid / "io");
        for (std::string key; io >> key;) {
            long long value = 0;
            io >> value;
            if (key == "syscr:") return value;
        }
        return -1;
    }

    // Answers each question of the running archiver with Y, typed into whatever
    // has the keyboard, which must be its console; the installation must wait.
    int AnswerEveryQuestion(const QString& console) {
        int questions = 0;
        while (const auto zok = ArchiverProcess()) {
            EXPECT_TRUE(XDesktop::Windows(QStringLiteral("Voreinstellung")).empty())
                << "went on before the archiver ended";
            if (!Asks(*zok)) {
                QThread::msleep(50);
                continue;
            }
            const QDeadlineTimer patience(10000);
            while (XDesktop::ActiveWindow() != console && !patience.hasExpired()) QThread::msleep(100);
            if (XDesktop::ActiveWindow() != console) {
                ADD_FAILURE() << "the console asks but has not the keyboard";
                return questions;
            }
            if (questions == 0) XDesktop::ScreenPicture(shots_ + "/console-asks-in-front.png");
            const long long before = Reads(*zok);
            XDesktop::PressKeys({"y"});
            ++questions;
            const QDeadlineTimer answered(10000);
            while (Reads(*zok) == before && ArchiverProcess() && !answered.hasExpired()) QThread::msleep(20);
            // The terminal mode comes back at once after the key is read.
            QThread::msleep(100);
        }
        return questions;
    }

    // A small file system of its own on `dir`, seen only by the installer and
    // what it starts; without the right to mount one, nothing.
    // With `seed`, its files are copied in first.
    static std::optional<QStringList> MountedOn(const fs::path& dir, const QString& options,
                                                const std::optional<fs::path>& seed = std::nullopt) {
        QStringList wrapper{"unshare"};
        if (geteuid() != 0)
            wrapper << "--user"
                    << "--map-root-user";
        wrapper << "--mount";
        QProcess probe;
        probe.start(wrapper.first(), wrapper.mid(1) << "sh"
                                                    << "-c"
                                                    << "mount -t tmpfs -o size=16k j8 /mnt");
        if (!probe.waitForFinished(10000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
            return std::nullopt;
        fs::create_directories(dir);
        wrapper << "sh"
                << "-c";
        if (!seed)
            return wrapper << "mount -t tmpfs -o \"$1\" j8 \"$2\" && exec \"$3\""
                           << "sh" << options << QString::fromStdString(dir.string());
        return wrapper << "mount -t tmpfs -o \"$1\" j8 \"$2\" && cp -a \"$3\"/. \"$2\" && exec \"$4\""
                       << "sh" << options << QString::fromStdString(dir.string())
                       << QString::fromStdString(seed->string());
    }

    // The files of an earlier installation, each older than the package's: every
    // one is asked about. How many there are.
    int OlderInstallationIn(const fs::path& dir) const {
        fs::create_directories(dir);
        int older = 0;
        for (const auto& [name, file] : PackageFiles()) {
            if (name == "COMMDLG.DLL") continue;  // the earlier installation deleted it
            std::ofstream(dir / name) << "older";
            fs::last_write_time(dir / name, fs::file_time_type::clock::now() - std::chrono::hours(24 * 365 * 20));
            ++older;
        }
        return older;
    }

    QProcess inskit_;
    QString backdrop_;
    QString shots_;
};

TEST_F(Acceptance, InstallsFromOneDisk) {
    InsertDisk("single");
    Start();
    EXPECT_TRUE(XDesktop::HasIcon(backdrop_));
    EnterDirectory(target());
    EXPECT_TRUE(XDesktop::HasIcon(Await(QStringLiteral("ZOK.EXE"), QStringLiteral("console"))));
    ChooseAustria();
    CloseLastDialog();
    ExpectEnd({});
    EXPECT_EQ(ReadWhole(target() / "G_Kal.GK3"), ReadWhole(fs::path(PACKAGE_DIR) / "G_AKAL.GK3"));
    EXPECT_TRUE(fs::exists(target() / "ALRM.EXE"));
}

TEST_F(Acceptance, InstallsFromTwoDisksWithItsDiskPrompts) {
    InsertDisk("install");
    Start();
    EnterDirectory(target());
    const QString programDisk = AwaitModal(QStringLiteral("Achtung"), QStringLiteral("program-disk-prompt"));
    InsertDisk("program");
    Answer(programDisk, {"Return"});
    const QString installDisk = Await(QStringLiteral("Achtung!"), QStringLiteral("install-disk-prompt"));
    InsertDisk("install");
    Answer(installDisk, {"Return"});
    ChooseAustria();
    CloseLastDialog();
    const QString d = QString::fromStdString(drive().string());
    ExpectEnd({"inskit: Achtung: Bitte die Programmdiskette in Laufwerk " + d + " einlegen!",
               "inskit: Achtung!: Bitte wieder die Installationsdiskette in Laufwerk " + d + " einlegen!"});
    EXPECT_TRUE(fs::exists(target() / "VIVIZE3.EXE"));
    EXPECT_TRUE(fs::exists(target() / "ALRM.EXE"));
    EXPECT_EQ(ReadWhole(target() / "G_Kal.GK3"), ReadWhole(fs::path(PACKAGE_DIR) / "G_AKAL.GK3"));
}

// The box speaks of the archiver's run; its console stays beside it, well past
// the moment it closes by itself, until the box is answered.
TEST_F(Acceptance, ArchiveMissingFromTheDiskIsReportedBesideTheConsole) {
    InsertDisk("single");
    fs::remove(drive() / "PROGRAMM.LZH");
    Start();
    EnterDirectory(target());
    const QString console = XDesktop::WaitForWindow(QStringLiteral("ZOK.EXE"));
    const QString box = Await(QStringLiteral("Fehler"), {});
    QThread::msleep(kConsoleCloseDelayMs);
    EXPECT_TRUE(XDesktop::Shown(console));
    EXPECT_TRUE(XDesktop::Shown(box));
    XDesktop::Screenshot(box, shots_ + "/marker-missing.png");
    XDesktop::ScreenPicture(shots_ + "/marker-missing-beside-the-console.png");
    Answer(box, {"Return"});
    EXPECT_TRUE(XDesktop::WaitUntilGone(console));
    ExpectEnd({kMarkerMissing});
}

TEST_F(Acceptance, ArchiverMissingFromTheDiskIsReportedWithItsReason) {
    InsertDisk("single");
    fs::remove(drive() / "ZOK.EXE");
    Start();
    EnterDirectory(target());
    Answer(Await(QStringLiteral("Fehler"), QStringLiteral("archiver-not-started")), {"Return"});
    ExpectEnd({"inskit: Fehler: ZOK kann nicht gestartet werden! Fehler 2: Datei nicht gefunden."});
}

// Without xdg-open on the installer's PATH, one box says that the opener is
// missing and where the texts are, and the installation still ends as it should.
TEST_F(Acceptance, OpenerMissingFromThePathIsReportedAsMissing) {
    InsertDisk("single");
    const fs::path noOpener = root_ / "no opener";
    fs::create_directories(noOpener);
    // For the installer alone: the test's own tools keep theirs.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PATH"), QString::fromStdString(noOpener.string()));
    inskit_.setProcessEnvironment(environment);
    Start();
    EnterDirectory(target());
    ChooseAustria();
    Answer(AwaitModal(QStringLiteral("Fehler"), QStringLiteral("opener-missing")), {"Return"});
    CloseLastDialog();
    ExpectEnd(
        {"inskit: Fehler: Die Texte zu J8 können nicht geöffnet werden: das Programm „xdg-open“ fehlt! Sie "
         "liegen in " +
         QString::fromStdString(target().string()) + "."});
    EXPECT_FALSE(fs::exists(root_ / "opened"));
    EXPECT_TRUE(fs::exists(target() / "bestell.txt"));
}

// A directory beneath a plain file cannot be made: the box, and the installer ends.
TEST_F(Acceptance, DirectoryThatCannotBeMadeIsReported) {
    InsertDisk("single");
    std::ofstream(root_ / "eine Datei") << "kein Verzeichnis";
    Start();
    EnterDirectory(root_ / "eine Datei" / "TERMINE");
    Answer(AwaitModal(QStringLiteral("Fehler"), QStringLiteral("directory-not-created")), {"Return"});
    ExpectEnd({"inskit: Fehler: Verzeichnis kann nicht erzeugt werden!"});
    EXPECT_EQ(ReadWhole(root_ / "eine Datei"), "kein Verzeichnis");
}

// A fresh account: the data directory and its parents do not exist yet. The
// proposal, taken with keys alone, is made with every parent, and the package
// and its menu group land there.
TEST_F(Acceptance, FreshAccountInstallsIntoADataDirectoryNotYetMade) {
    const fs::path data = root_ / "j8-try" / "neues Konto" / ".local" / "share";
    Set("XDG_DATA_HOME", data.string());
    InsertDisk("single");
    InstallIntoTheProposal();
    EXPECT_TRUE(fs::exists(data / "TERMINE" / "ALRM.EXE"));
    EXPECT_EQ(ReadWhole(data / "TERMINE" / "G_Kal.GK3"), ReadWhole(fs::path(PACKAGE_DIR) / "G_AKAL.GK3"));
    EXPECT_TRUE(fs::exists(data / "applications" / "j8-J8-Wecker.desktop"));
}

// A name without its whole path is refused in words; the dialog comes again
// with it, and nothing is unpacked anywhere meanwhile.
TEST_F(Acceptance, RelativeTargetIsRefusedInWords) {
    InsertDisk("single");
    Start();
    EnterDirectory("Termine2");
    Answer(AwaitModal(QStringLiteral("Fehler"), QStringLiteral("relative-target")), {"Return"});
    const QString again = AwaitModal(QStringLiteral("Programmverzeichnis"), {});
    Answer(again, {"Escape"});
    ExpectEnd(
        {"inskit: Fehler: „Termine2“ ist kein vollständiger Pfad! Bitte das Programmverzeichnis mit dem "
         "ganzen Pfad angeben, beginnend mit /."});
    EXPECT_FALSE(fs::exists(drive() / "Termine2"));
    EXPECT_FALSE(fs::exists(drive() / "VIVIZE3.EXE"));
}

// Room for every file of the package but the alarm clock, in whole pages.
constexpr std::size_t kPage = 4096;

std::size_t RoomForAllButTheAlarmClock(const std::map<std::string, fs::path>& package) {
    std::size_t room = 4 * kPage;
    for (const auto& [name, file] : package)
        if (name != "ALRM.EXE") room += (fs::file_size(file) + kPage - 1) / kPage * kPage;
    return room;
}

// A read-only directory fails the first run (the archiver cannot create a file:
// status 2); a file system too small for the package fills up before the alarm
// clock is unpacked (the run goes on without the file: status 1). Each box gives
// the archiver's reason from its console.
TEST_F(Acceptance, TargetThatCannotTakeThePackageIsReported) {
    const struct {
        const char* name;
        QString options;
        QStringList boxes;
    } mounts[] = {
        {"read-only",
         QStringLiteral("ro,size=1m"),
         {"inskit: Fehler: ZOK ist mit Status 2 beendet: DOKU!.LZH, PROGRAMM.LZH und WECKER.LZH aus " +
              QString::fromStdString(drive().string()) + " wurden nicht vollständig ausgepackt!",
          "inskit:   Can't create file : 'bestell.txt'"}},
        {"full",
         QStringLiteral("size=%1").arg(RoomForAllButTheAlarmClock(PackageFiles())),
         {"inskit: Fehler: ZOK ist mit Status 1 beendet: DOKU!.LZH, PROGRAMM.LZH und WECKER.LZH aus " +
              QString::fromStdString(drive().string()) + " wurden nicht vollständig ausgepackt!",
          "inskit:   Skipped ALRM.EXE : disk full"}},
    };
    for (const auto& mount : mounts) {
        SCOPED_TRACE(mount.name);
        InsertDisk("single");
        const fs::path dir = root_ / mount.name;
        const auto wrapper = MountedOn(dir, mount.options);
        if (!wrapper) GTEST_SKIP() << "no right to mount a file system of our own (unshare --mount)";
        Start(*wrapper);
        EnterDirectory(dir);
        Answer(Await(QStringLiteral("Fehler"), QStringLiteral("target-") + mount.name), {"Return"});
        ExpectEnd(mount.boxes);
    }
}

// Over an older installation, an old file the archiver may not replace (it is
// read-only), or a disk that fills while the new files are written: the run
// ends with status 1 and the old file in place, and the installation ends in
// the box with the archiver's reason, without the preset or closing dialog.
TEST_F(Acceptance, ReinstallThatCannotReplaceAFileEndsInTheFailureBox) {
    const QString failed = "inskit: Fehler: ZOK ist mit Status 1 beendet: DOKU!.LZH, PROGRAMM.LZH und WECKER.LZH aus " +
                           QString::fromStdString(drive().string()) + " wurden nicht vollständig ausgepackt!";
    const struct {
        const char* name;
        const char* keptOld;
        QStringList boxes;
    } reinstalls[] = {
        {"read-only", "J8W.EXE", {failed, "inskit:   Skipped J8W.EXE : Read only!"}},
        {"full", "ALRM.EXE", {failed, "inskit:   Skipped ALRM.EXE : disk full"}},
    };
    for (const auto& reinstall : reinstalls) {
        SCOPED_TRACE(reinstall.name);
        InsertDisk("single");
        const fs::path dir = root_ / reinstall.name;
        int questions = 0;
        if (std::string_view(reinstall.name) == "read-only") {
            questions = OlderInstallationIn(dir);
            fs::permissions(dir / reinstall.keptOld, fs::perms::owner_read | fs::perms::group_read);
            Start();
        } else {
            // The old files are copied onto the small file system as it is mounted;
            // room for the new files but the alarm clock while the old ones go.
            const fs::path older = root_ / "older";
            questions = OlderInstallationIn(older);
            const std::size_t room = RoomForAllButTheAlarmClock(PackageFiles()) + questions * kPage;
            const auto wrapper = MountedOn(dir, QStringLiteral("size=%1").arg(room), older);
            if (!wrapper) GTEST_SKIP() << "no right to mount a file system of our own (unshare --mount)";
            Start(*wrapper);
        }
        EnterDirectory(dir);
        EXPECT_EQ(AnswerEveryQuestion(XDesktop::WaitForWindow(QStringLiteral("ZOK.EXE"))), questions);
        Answer(Await(QStringLiteral("Fehler"), QStringLiteral("reinstall-") + reinstall.name), {"Return"});
        ExpectEnd(reinstall.boxes);
        if (std::string_view(reinstall.name) == "read-only") {
            EXPECT_EQ(ReadWhole(dir / reinstall.keptOld), "older");
            EXPECT_FALSE(fs::exists(dir / "G_Kal.GK3"));
        }
    }
}

TEST_F(Acceptance, CancelAtTheDirectoryDialog) {
    InsertDisk("single");
    Start();
    const QString id = Await(QStringLiteral("Programmverzeichnis"), {});
    // To "Abbruch" past the edit and OK, as the tab order goes.
    Answer(id, {"Tab", "Tab", "space"});
    ExpectEnd({});
    EXPECT_FALSE(fs::exists(root_ / "data" / "TERMINE"));
}

TEST_F(Acceptance, CancelAtTheProgramDiskPrompt) {
    InsertDisk("install");
    Start();
    EnterDirectory(target());
    Answer(Await(QStringLiteral("Achtung"), {}), {"Escape"});
    const QString d = QString::fromStdString(drive().string());
    ExpectEnd({"inskit: Achtung: Bitte die Programmdiskette in Laufwerk " + d + " einlegen!"});
    EXPECT_TRUE(fs::is_empty(target()));
}

TEST_F(Acceptance, CancelAtTheInstallationDiskPrompt) {
    InsertDisk("install");
    Start();
    EnterDirectory(target());
    const QString programDisk = Await(QStringLiteral("Achtung"), {});
    InsertDisk("program");
    Answer(programDisk, {"Return"});
    // Tab to "Abbrechen", then a click on it.
    Answer(Await(QStringLiteral("Achtung!"), {}), {"Tab", "space"});
    const QString d = QString::fromStdString(drive().string());
    ExpectEnd({"inskit: Achtung: Bitte die Programmdiskette in Laufwerk " + d + " einlegen!",
               "inskit: Achtung!: Bitte wieder die Installationsdiskette in Laufwerk " + d + " einlegen!"});
    EXPECT_TRUE(fs::exists(target() / "VIVIZE3.EXE"));
    EXPECT_FALSE(fs::exists(target() / "ALRM.EXE"));
}

TEST_F(Acceptance, CancelAtThePresetDialog) {
    InsertDisk("single");
    Start();
    EnterDirectory(target());
    Answer(PresetDialog({}), {"alt+a"});
    ExpectEnd({});
    EXPECT_TRUE(fs::exists(target() / "ALRM.EXE"));
    EXPECT_FALSE(fs::exists(target() / "G_Kal.GK3"));
}

// The close button on the window manager's frame answers like Abbruch.
TEST_F(Acceptance, CloseButtonsCancel) {
    const QString programDiskPrompt = "inskit: Achtung: Bitte die Programmdiskette in Laufwerk " +
                                      QString::fromStdString(drive().string()) + " einlegen!";
    const struct {
        const char* disk;
        QString window;
        QStringList boxes;
    } windows[] = {
        {"single", QStringLiteral("Programmverzeichnis"), {}},
        {"install", QStringLiteral("Achtung"), {programDiskPrompt}},
        {"single", QStringLiteral("Voreinstellung"), {}},
    };
    for (const auto& window : windows) {
        SCOPED_TRACE(window.window.toStdString());
        InsertDisk(window.disk);
        Start();
        if (window.window != QStringLiteral("Programmverzeichnis")) EnterDirectory(target());
        const QString id =
            window.window == QStringLiteral("Voreinstellung") ? PresetDialog({}) : Await(window.window, {});
        XDesktop::Click(XDesktop::CloseButton(id));
        EXPECT_TRUE(XDesktop::WaitUntilGone(id));
        ExpectEnd(window.boxes);
        EXPECT_FALSE(fs::exists(target() / "G_Kal.GK3"));
    }
}

// Over an older installation each file is asked about: the console comes in
// front with the keyboard at each question, the answers replace the files, and
// the installation goes on only once the archiver has ended.
TEST_F(Acceptance, InstallsOverAnOlderInstallationAskingInFront) {
    InsertDisk("single");
    const int older = OlderInstallationIn(target());
    Start();
    EnterDirectory(target());
    EXPECT_EQ(AnswerEveryQuestion(XDesktop::WaitForWindow(QStringLiteral("ZOK.EXE"))), older);
    ChooseAustria();
    CloseLastDialog();
    ExpectEnd({});
    for (const auto& [name, file] : PackageFiles()) {
        if (name != "COMMDLG.DLL") {
            EXPECT_EQ(ReadWhole(target() / name), ReadWhole(file)) << name;
        }
    }
    EXPECT_FALSE(fs::exists(target() / "COMMDLG.DLL"));
}

// Every dialog and box, those after the archiver's console too, comes with the
// keyboard: keys alone, with no click and no window chosen, answer each, ten
// runs in a row, every second one from two disks.
TEST_F(Acceptance, KeysAloneAnswerTheDialogsAfterTheConsoleTenRunsInARow) {
    const QString d = QString::fromStdString(drive().string());
    const QStringList diskPrompts = {
        "inskit: Achtung: Bitte die Programmdiskette in Laufwerk " + d + " einlegen!",
        "inskit: Achtung!: Bitte wieder die Installationsdiskette in Laufwerk " + d + " einlegen!"};
    for (int run = 1; run <= 10; ++run) {
        SCOPED_TRACE(run);
        const bool twoDisks = run % 2 == 0;
        const fs::path dir = root_ / ("Lauf " + std::to_string(run));
        InsertDisk(twoDisks ? "install" : "single");
        Start();
        const QString directory = XDesktop::WaitForWindow(QStringLiteral("Programmverzeichnis"), {backdrop_});
        ASSERT_TRUE(XDesktop::BecomesActive(directory)) << "the directory dialog has not the keyboard";
        // The proposal is selected: typing replaces it.
        XDesktop::TypeIntoFocus(QString::fromStdString(dir.string()));
        XDesktop::PressKeys({"Return"});
        EXPECT_TRUE(XDesktop::WaitUntilGone(directory));
        // Each window in turn, and the disk it asks for.
        std::vector<std::pair<QString, std::string>> windows;
        if (twoDisks) windows = {{QStringLiteral("Achtung"), "program"}, {QStringLiteral("Achtung!"), "install"}};
        windows.push_back({QStringLiteral("Voreinstellung"), {}});
        windows.push_back({QStringLiteral("J8 installieren"), {}});
        for (const auto& [name, disk] : windows) {
            const QString id = XDesktop::WaitForWindow(name, {backdrop_});
            ASSERT_TRUE(XDesktop::BecomesActive(id)) << name.toStdString() << " has not the keyboard";
            if (!disk.empty()) InsertDisk(disk);
            XDesktop::PressKeys({"Return"});
            EXPECT_TRUE(XDesktop::WaitUntilGone(id)) << name.toStdString() << " still open after Return";
        }
        ExpectEnd(twoDisks ? diskPrompts : QStringList{});
        EXPECT_EQ(ReadWhole(dir / "G_Kal.GK3"), ReadWhole(fs::path(PACKAGE_DIR) / "G_BRDKAL.GK3"));
    }
}

// While the archiver asks, a click on the full-screen backdrop leaves its
// console in front, and with the keyboard for the answer.
TEST_F(Acceptance, ClickOnTheBackdropLeavesTheAskingConsoleInFront) {
    InsertDisk("single");
    fs::create_directories(target());
    std::ofstream(target() / "bestell.txt") << "older";
    fs::last_write_time(target() / "bestell.txt", fs::file_time_type::clock::now() - std::chrono::hours(24 * 365 * 20));
    Start();
    EnterDirectory(target());
    const QString console = XDesktop::WaitForWindow(QStringLiteral("ZOK.EXE"));
    EXPECT_EQ(XDesktop::TransientFor(console), backdrop_);
    const QDeadlineTimer patience(30000);
    while (!(ArchiverProcess() && Asks(*ArchiverProcess())) && !patience.hasExpired()) QThread::msleep(50);
    ASSERT_TRUE(XDesktop::BecomesActive(console)) << "the console asks but has not the keyboard";
    // Twice: the console may notice the question only after the first click.
    const QRect screen = XDesktop::Geometry(backdrop_);
    for (int click = 1; click <= 2; ++click) {
        SCOPED_TRACE(click);
        const QString before = XDesktop::UserTime(backdrop_);
        // Somewhere new each time: the pointer must move for the click.
        XDesktop::Click(screen.bottomLeft() + QPoint(20 * click, -20));
        const QDeadlineTimer clicked(10000);
        while (XDesktop::UserTime(backdrop_) == before && !clicked.hasExpired()) QThread::msleep(50);
        ASSERT_NE(XDesktop::UserTime(backdrop_), before) << "the click never reached the backdrop";
        EXPECT_TRUE(XDesktop::BecomesActive(console)) << "the console lost the keyboard";
        EXPECT_TRUE(XDesktop::Above(console, backdrop_)) << "the console went behind the backdrop";
    }
    XDesktop::ScreenPicture(shots_ + "/console-in-front-after-a-click.png");
    XDesktop::PressKeys({"y"});
    ChooseAustria();
    CloseLastDialog();
    ExpectEnd({});
    EXPECT_EQ(ReadWhole(target() / "bestell.txt"), ReadWhole(fs::path(PACKAGE_DIR) / "bestell.txt"));
}

// Broken data in an archive on the disk: the archiver ends with status 2, and
// the installer says so instead of going on to its closing dialog.
TEST_F(Acceptance, DamagedArchiveIsReportedWithTheArchiversStatus) {
    InsertDisk("single");
    const fs::path archive = drive() / "PROGRAMM.LZH";
    std::string bytes = ReadWhole(archive);
    for (std::size_t i = bytes.size() * 2 / 5; i < bytes.size() * 2 / 5 + 16; ++i)
        bytes[i] = static_cast<char>(~bytes[i]);
    std::ofstream(archive, std::ios::binary | std::ios::trunc) << bytes;
    Start();
    EnterDirectory(target());
    // The box comes beside the console with the keyboard.
    const QString box = Await(QStringLiteral("Fehler"), QStringLiteral("archiver-failed"));
    EXPECT_TRUE(XDesktop::BecomesActive(box));
    Answer(box, {"Return"});
    ExpectEnd({"inskit: Fehler: ZOK ist mit Status 2 beendet: DOKU!.LZH, PROGRAMM.LZH und WECKER.LZH aus " +
                   QString::fromStdString(drive().string()) + " wurden nicht vollständig ausgepackt!",
               "inskit:   Skipped J8FEED.EXE : Broken archive."});
    EXPECT_FALSE(fs::exists(target() / "G_Kal.GK3"));
}

// The proposed directory in a data directory with blanks and umlauts: the
// program group lands there for a menu reader to find, and every text reaches
// the opener as one argument.
TEST_F(Acceptance, DataDirectoryWithBlanksAndUmlautsTakesGroupAndTexts) {
    const fs::path data = root_ / "Daten mit Blank" / "Übersicht";
    fs::create_directories(data);
    Set("XDG_DATA_HOME", data.string());
    const fs::path configDirs = root_ / "system config";
    WriteRootMenu(configDirs);
    Set("XDG_CONFIG_DIRS", configDirs.string());
    Set("XDG_DATA_DIRS", (root_ / "no system data").string());
    InsertDisk("single");
    InstallIntoTheProposal();
    const fs::path program = data / "TERMINE";
    EXPECT_TRUE(fs::exists(program / "ALRM.EXE"));
    for (const char* entry : {"j8-J8-J8.desktop", "j8-J8-Wecker.desktop"})
        EXPECT_TRUE(fs::exists(data / "applications" / entry)) << entry;
    // The menu reader comes with scripts/setup.sh (python3-xdg).
    EXPECT_TRUE(MenuReaderAvailable());
    EXPECT_EQ(MenuAsReadBy(configDirs), "J8: J8, Wecker\n");
    const auto notes = [this] {
        std::vector<std::string> lines;
        std::istringstream text(ReadWhole(root_ / "opened"));
        for (std::string line; std::getline(text, line);) lines.push_back(line);
        std::sort(lines.begin(), lines.end());
        return lines;
    };
    // The opener runs detached; its notes may come a moment after the installer ended.
    const QDeadlineTimer patience(10000);
    while (notes().size() < 5 && !patience.hasExpired()) QThread::msleep(100);
    const std::string p = program.string();
    const std::vector<std::string> expected = {p + "/HANDBUCH.WRI", p + "/REKLAME.TXT", p + "/bestell.txt",
                                               p + "/share.txt", p + "/was_ist.neu"};
    const std::vector<std::string> lines = notes();
    EXPECT_EQ(lines, expected);
}

}  // namespace
}  // namespace inskit
