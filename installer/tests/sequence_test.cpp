#include "fake_system.h"
#include "progman/progman_client.h"
#include "recording_boxes.h"
#include "scratch.h"
#include "sequence/install_sequence.h"
#include "sequence/utf16.h"

#include <desktop/ansi.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>

namespace inskit {
namespace {

namespace fs = std::filesystem;

// Answers the dialogs from values set beforehand and records what they were shown with. The two Ok
// flags stand for the button: false is a cancel.
class ScriptedDialogs final : public InstallDialogs {
public:
    std::deque<std::string> directoryAnswers;  // one per time asked; used up: keep the proposal
    bool directoryOk = true;
    PresetChoice presetAnswer = {1, 0, 0};
    bool presetOk = true;

    std::vector<std::string> proposals;
    std::size_t bufferSize = 0;
    std::u16string caption;
    std::u16string prompt;
    // Empty as long as the preset dialog has not been opened, which the tests use to prove that
    // the installation stopped before it.
    std::optional<PresetChoice> presetShownWith;
    bool lastShown = false;

    // The buffer goes both ways: on entry it holds the proposal, recorded before an answer
    // replaces it, and on return what was typed. The answer is stored even when the dialog is
    // cancelled.
    bool InputDirectory(std::u16string_view c, std::u16string_view p, std::string& buffer, std::size_t size) override {
        caption = c;
        prompt = p;
        proposals.push_back(buffer);
        bufferSize = size;
        if (!directoryAnswers.empty()) {
            buffer = directoryAnswers.front();
            directoryAnswers.pop_front();
        }
        return directoryOk;
    }
    // Takes down the preselection before overwriting it with the answer.
    bool ChoosePreset(PresetChoice& choice) override {
        presetShownWith = choice;
        choice = presetAnswer;
        return presetOk;
    }
    void ShowLast() override { lastShown = true; }
};

// Records the command lines and the directory each run is given; a run "extracts"
// by its action into that directory, stays running for as many polls as the test
// says, and ends with the status the test gives.
class FakeArchiver final : public ArchiverRunner {
public:
    // What a start reports. As it stands it counts as a success; tests lower the result or clear
    // directoryEntered to make the start fail.
    ArchiverStart start;
    // One action per run, in order. A run beyond the end of the list, or with an empty action,
    // extracts nothing.
    std::vector<std::function<void(const fs::path&)>> extractions;
    int pollsWhileRunning = 0;
    int pollsWhileShown = 0;
    int status = 0;
    std::vector<std::u16string> consoleLines;
    std::vector<std::string> commandLines;
    std::vector<fs::path> directories;

    ArchiverStart Start(std::string_view commandLine, const std::string& workingDirectory) override {
        commandLines.emplace_back(commandLine);
        directories.emplace_back(workingDirectory);
        // The start was recorded above even if it fails, so tests can see which directory was
        // tried. A failed start extracts nothing.
        if (!start.directoryEntered || start.result < desktop::kStartSuccessFrom) return start;
        // The current run is already counted in commandLines, so the first run takes entry 0. With
        // one entry, a second run finds 2 <= 1 false and does nothing.
        if (commandLines.size() <= extractions.size() && extractions[commandLines.size() - 1])
            extractions[commandLines.size() - 1](workingDirectory);
        return start;
    }
    // A count of 3 gives true three times and false from then on. The counter then stays below
    // zero, so a second Run() finds the archiver ended at once unless the test sets it again.
    bool Running() override { return pollsWhileRunning-- > 0; }
    bool ConsoleShown() override { return pollsWhileShown-- > 0; }
    int ExitStatus() override { return status; }
    std::vector<std::u16string> ConsoleLines() override { return consoleLines; }
};

// Records the command lines and gives the same result for each start.
class RecordingStarter final : public desktop::ProgramStarter {
public:
    std::vector<std::string> commandLines;
    unsigned result = desktop::kStartSucceeded;
    unsigned Start(std::string_view commandLine) override {
        commandLines.emplace_back(commandLine);
        return result;
    }
};

// Replaces an existing file. The parent directory must exist, since a failed open goes unnoticed
// here.
void WriteFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The package's files as the archive runs leave them in the directory they run in.
void ExtractProgramDisk(const fs::path& dir) {
    // The content names the file it was written to, so a copy under another name shows which file
    // it came from.
    for (const char* name : {"VIVIZE3.EXE", "G_BRDKAL.GK3", "G_AKAL.GK3", "G_CHKAL.GK3", "COMMDLG.DLL", "bestell.txt",
                             "REKLAME.TXT", "share.txt", "was_ist.neu", "HANDBUCH.WRI"})
        WriteFile(dir / name, std::string("content of ") + name);
}

void ExtractInstallDisk(const fs::path& dir) { WriteFile(dir / "ALRM.EXE", "alarm clock"); }

// A data directory, a disk directory with the installer in it, and the fakes. As set up, an
// installation runs through to the last dialog without asking for a disk.
class Installation : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = FreshScratch("inskit");
        fs::create_directories(root_ / "data");
        fs::create_directories(root_ / "disk");
        // The two files tell the disks apart: INSKIT lies on the installation disk, DOKU!.LZH on
        // the program disk. Here both are in the drive; tests remove one or swap them to play a
        // disk change.
        WriteFile(disk() / "INSKIT", "installer");
        WriteFile(disk() / "DOKU!.LZH", "manual archive");
        // The proposed program directory is TERMINE below this one.
        system_.windowsDirectory = (root_ / "data").string();
        // The drive that the prompts name and the archives come from is the directory of this
        // file.
        system_.moduleFileName = (disk() / "INSKIT").string();
        // One run unpacks the content of both disks, since both lie in the drive.
        archiver_.extractions = {[](const fs::path& dir) {
            ExtractProgramDisk(dir);
            ExtractInstallDisk(dir);
        }};
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path disk() const { return root_ / "disk"; }
    fs::path target() const { return root_ / "data" / "TERMINE"; }

    // The installer's own directory stays as it is, however the installation ends.
    void Run() {
        // Client and sequence are made anew for each call. Whatever way the installation ends, the
        // wait cursor count must be back at zero and the current directory unchanged, because the
        // archiver is given its directory instead of the installer changing into it.
        const fs::path before = fs::current_path();
        ProgmanClient progman(windows_, boxes_, system_);
        InstallSequence sequence({system_, dialogs_, boxes_, archiver_, starter_, progman});
        sequence.RunInstallation();
        EXPECT_EQ(system_.waitCursors, 0);
        EXPECT_EQ(fs::current_path(), before);
    }

    // What the client shows when nobody answers on windows_: one box for the failed link, one for
    // the failed command. They come after the preset dialog, so a test that expects no boxes at
    // all also proves that the installation ended earlier.
    static std::vector<ShownBox> NoProgramManager() {
        return {{u"Cannot establish DDE link to Program Manager.", u"Error", 0x30},
                {u"Program Manager DDE execute failed.", u"Error", 0x30}};
    }

    fs::path root_;
    FakeSystem system_;
    ScriptedDialogs dialogs_;
    RecordingBoxes boxes_;
    FakeArchiver archiver_;
    RecordingStarter starter_;
    WindowSystem windows_;
};

TEST_F(Installation, AcceptingTheProposalInstallsIntoTermineOfTheDataDirectory) {
    Run();
    EXPECT_EQ(dialogs_.caption, u"Programmverzeichnis");
    EXPECT_EQ(dialogs_.prompt, u"Bitte das &Programmverzeichnis eingeben:");
    EXPECT_EQ(dialogs_.proposals, std::vector<std::string>{target().string()});
    EXPECT_EQ(dialogs_.bufferSize, 256u);
    EXPECT_TRUE(fs::is_directory(target()));

    const std::string d = disk().string() + "/";
    // The pattern reaches the archiver unexpanded, and both it and the archiver carry the disk's
    // path, since the run takes place in the program directory.
    EXPECT_EQ(archiver_.commandLines, std::vector<std::string>{d + "ZOK e " + d + "*.LZH"});
    EXPECT_EQ(archiver_.directories, std::vector<fs::path>{target()});
    // The first calendar is preselected when the dialog opens.
    EXPECT_EQ(dialogs_.presetShownWith, (PresetChoice{1, 0, 0}));
    const std::string t = target().string();
    // The five texts are opened in this order with their full paths. The first command line spells
    // its program with a capital N, and the comparison is exact.
    EXPECT_EQ(starter_.commandLines, (std::vector<std::string>{
                                         "Notepad.exe " + t + "/bestell.txt",
                                         "notepad.exe " + t + "/REKLAME.TXT",
                                         "notepad.exe " + t + "/share.txt",
                                         "notepad.exe " + t + "/was_ist.neu",
                                         "write.exe " + t + "/HANDBUCH.WRI",
                                     }));
    EXPECT_EQ(boxes_.shown, NoProgramManager());
    EXPECT_TRUE(dialogs_.lastShown);
}

// With the slash kept, the directory would differ from the one expected and the texts would get a
// double slash, as in "Kalender//HANDBUCH.WRI".
TEST_F(Installation, TypedDirectoryIsUsedWithoutItsTrailingSlash) {
    const fs::path typed = root_ / "Kalender";
    dialogs_.directoryAnswers = {typed.string() + "/"};
    Run();
    EXPECT_TRUE(fs::is_directory(typed));
    EXPECT_EQ(archiver_.directories, std::vector<fs::path>{typed});
    // Stops here if the count is wrong, since back() on an empty list is undefined.
    ASSERT_EQ(starter_.commandLines.size(), 5u);
    EXPECT_EQ(starter_.commandLines.back(), "write.exe " + typed.string() + "/HANDBUCH.WRI");
    EXPECT_TRUE(dialogs_.lastShown);
}

// A fresh account has no data directory yet: every missing parent is made.
TEST_F(Installation, MissingParentsAreMade) {
    // Nothing below root_ exists on this path, so five levels have to be made, TERMINE included.
    const fs::path typed = root_ / "neu" / "Konto" / ".local" / "share" / "TERMINE";
    dialogs_.directoryAnswers = {typed.string()};
    Run();
    EXPECT_TRUE(fs::is_directory(typed));
    EXPECT_EQ(archiver_.directories, std::vector<fs::path>{typed});
    EXPECT_TRUE(dialogs_.lastShown);
}

// A path that cannot be made gets the box and ends the installer; the parents
// made on the way go again.
TEST_F(Installation, DirectoryThatCannotBeMadeIsReportedAndLeavesNothing) {
    WriteFile(root_ / "eine Datei", "");
    // The first path fails at once, because its parent is a regular file. The second fails
    // halfway: "neu" can be made, but a name of 300 characters is over the usual limit of 255
    // bytes, so "neu" has to be removed again.
    for (const fs::path& typed :
         {root_ / "eine Datei" / "TERMINE", root_ / "neu" / std::string(300, 'x') / "TERMINE"}) {
        SCOPED_TRACE(typed.string());
        // Both paths run on the same fixture, so boxes and beeps are reset to be counted for each
        // path alone.
        boxes_.shown.clear();
        system_.beeps = 0;
        dialogs_.directoryAnswers = {typed.string()};
        Run();
        EXPECT_EQ(system_.beeps, 1);
        EXPECT_EQ(boxes_.shown,
                  (std::vector<ShownBox>{{u"Verzeichnis kann nicht erzeugt werden!", std::nullopt, 0x2010}}));
        EXPECT_TRUE(archiver_.commandLines.empty());
        EXPECT_TRUE(fs::is_regular_file(root_ / "eine Datei"));
        EXPECT_FALSE(fs::exists(root_ / "neu"));
    }
}

// A name without its whole path would be taken from the current directory: it
// is refused in words, and the dialog comes again with what was typed.
TEST_F(Installation, RelativeDirectoryIsRefusedAndAskedForAgain) {
    // Two refused answers, the second of them empty, then a whole path. The dialog therefore opens
    // three times.
    dialogs_.directoryAnswers = {"Termine2", "", target().string()};
    Run();
    // After a refusal the proposal is the text just typed, even when it is empty, and not the
    // default again.
    EXPECT_EQ(dialogs_.proposals, (std::vector<std::string>{target().string(), "Termine2", ""}));
    const std::u16string rest =
        u" ist kein vollständiger Pfad! Bitte das Programmverzeichnis mit dem ganzen Pfad angeben, beginnend mit /.";
    std::vector<ShownBox> expected = {{u"„Termine2“" + rest, std::nullopt, 0x30}, {u"„“" + rest, std::nullopt, 0x30}};
    for (const ShownBox& box : NoProgramManager()) expected.push_back(box);
    EXPECT_EQ(boxes_.shown, expected);
    EXPECT_EQ(archiver_.directories, std::vector<fs::path>{target()});
    // The refused names never got as far as an attempt to make a directory.
    EXPECT_EQ(system_.madeDirectories, std::vector<std::string>{target().string()});
    EXPECT_TRUE(dialogs_.lastShown);
}

// A directory that is already there is neither an error nor a question, and files in it that do
// not belong to the package stay.
TEST_F(Installation, ExistingDirectoryIsUsedSilently) {
    fs::create_directories(target());
    WriteFile(target() / "alt.txt", "keep");
    Run();
    EXPECT_EQ(boxes_.shown, NoProgramManager());
    EXPECT_EQ(ReadWhole(target() / "alt.txt"), "keep");
    EXPECT_TRUE(dialogs_.lastShown);
}

// The flags the dialog returns and the file expected to be copied for them. Printed as the three
// flags in a row, such as 010.
struct PresetCase {
    PresetChoice choice;
    const char* copied;
    friend void PrintTo(const PresetCase& c, std::ostream* out) { *out << c.choice[0] << c.choice[1] << c.choice[2]; }
};

// Installation is already a Test, so the parameter comes from WithParamInterface; TestWithParam
// would bring in a second Test base.
class PresetChoices : public Installation, public ::testing::WithParamInterface<PresetCase> {};

TEST_P(PresetChoices, ChosenCalendarIsCopiedUnderItsStandardName) {
    dialogs_.presetAnswer = GetParam().choice;
    Run();
    // The unpacked files contain their own names, so the text of G_Kal.GK3 tells which preset it
    // was copied from.
    EXPECT_EQ(ReadWhole(target() / "G_Kal.GK3"), std::string("content of ") + GetParam().copied);
}

// One case for each flag, and one with no flag set, which falls back to the first calendar.
INSTANTIATE_TEST_SUITE_P(Installation, PresetChoices,
                         ::testing::Values(PresetCase{{1, 0, 0}, "G_BRDKAL.GK3"}, PresetCase{{0, 1, 0}, "G_AKAL.GK3"},
                                           PresetCase{{0, 0, 1}, "G_CHKAL.GK3"},
                                           PresetCase{{0, 0, 0}, "G_BRDKAL.GK3"}));

TEST_F(Installation, LargePresetIsCopiedWhole) {
    // Long enough that a copy which stops after one small block would come out short.
    const std::string big(200000, 'k');
    archiver_.extractions = {[&](const fs::path& dir) {
        ExtractProgramDisk(dir);
        ExtractInstallDisk(dir);
        WriteFile(dir / "G_BRDKAL.GK3", big);
    }};
    Run();
    EXPECT_EQ(ReadWhole(target() / "G_Kal.GK3"), big);
}

TEST_F(Installation, TwoDisksArePromptedForByTheInstallersDirectory) {
    // Leaves the installation disk alone in the drive, so the program disk has to be asked for.
    fs::remove(disk() / "DOKU!.LZH");
    // These play the change of disks: each takes away the file that marks one disk and puts in
    // that of the other, while the prompt is open.
    const auto programDisk = [&] {
        fs::remove(disk() / "INSKIT");
        WriteFile(disk() / "DOKU!.LZH", "manual archive");
    };
    const auto installDisk = [&] {
        fs::remove(disk() / "DOKU!.LZH");
        WriteFile(disk() / "INSKIT", "installer");
    };
    // The first OK finds the wrong disk still in the drive.
    boxes_.script = {{desktop::IDOK, {}}, {desktop::IDOK, programDisk}, {desktop::IDOK, installDisk}};
    // One entry per run, so each run leaves just the files of its own disk.
    archiver_.extractions = {ExtractProgramDisk, ExtractInstallDisk};
    Run();

    const std::u16string drive = disk().u16string();
    const ShownBox programPrompt{u"Bitte die Programmdiskette in Laufwerk " + drive + u" einlegen!", u"Achtung", 0x31};
    const ShownBox installPrompt{u"Bitte wieder die Installationsdiskette in Laufwerk " + drive + u" einlegen!",
                                 u"Achtung!", 0x31};
    std::vector<ShownBox> expected = {programPrompt, programPrompt, installPrompt};
    for (const ShownBox& box : NoProgramManager()) expected.push_back(box);
    EXPECT_EQ(boxes_.shown, expected);
    const std::string d = disk().string() + "/";
    // The second run is written in lower case, command and pattern alike.
    EXPECT_EQ(archiver_.commandLines,
              (std::vector<std::string>{d + "ZOK e " + d + "*.LZH", d + "zok e " + d + "*.lzh"}));
    EXPECT_EQ(archiver_.directories, (std::vector<fs::path>{target(), target()}));
    EXPECT_TRUE(dialogs_.lastShown);
}

// A version as GetVersion packs it, and whether COMMDLG.DLL stays in the program directory.
struct VersionCase {
    std::uint16_t getVersion;
    bool kept;
    friend void PrintTo(const VersionCase& c, std::ostream* out) { *out << "GetVersion " << c.getVersion; }
};

class WindowsVersions : public Installation, public ::testing::WithParamInterface<VersionCase> {};

// The library is unpacked in every case, so its absence afterwards means that the installation
// removed it.
TEST_P(WindowsVersions, CommonDialogsStayOnlyBefore310) {
    system_.version = GetParam().getVersion;
    Run();
    EXPECT_EQ(fs::exists(target() / "COMMDLG.DLL"), GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(Installation, WindowsVersions,
                         ::testing::Values(VersionCase{0x0003, true}, VersionCase{0x0A03, false},
                                           VersionCase{0x5F03, false}));

// Every cancel ends at once; what was done stays.
TEST_F(Installation, CancelledDirectoryDialogChangesNothing) {
    dialogs_.directoryOk = false;
    Run();
    EXPECT_FALSE(fs::exists(target()));
    EXPECT_TRUE(boxes_.shown.empty());
    EXPECT_TRUE(archiver_.commandLines.empty());
}

// The program directory is made before the disk is asked for, so it stays behind, empty, while no
// run has been started.
TEST_F(Installation, CancelledProgramDiskPromptEnds) {
    fs::remove(disk() / "DOKU!.LZH");
    boxes_.script = {{desktop::IDCANCEL, {}}};
    Run();
    EXPECT_EQ(boxes_.shown.size(), 1u);
    EXPECT_TRUE(fs::is_directory(target()));
    EXPECT_TRUE(archiver_.commandLines.empty());
}

TEST_F(Installation, CancelledInstallationDiskPromptEndsWithTheFirstRunsFilesInPlace) {
    // The disk is taken out during the first run, so the first check of the drive still finds
    // everything and the prompt comes between the runs.
    archiver_.extractions = {[&](const fs::path& dir) {
        ExtractProgramDisk(dir);
        fs::remove(disk() / "INSKIT");
    }};
    boxes_.script = {{desktop::IDCANCEL, {}}};
    Run();
    EXPECT_EQ(boxes_.shown.size(), 1u);
    EXPECT_EQ(archiver_.commandLines.size(), 1u);
    EXPECT_TRUE(fs::exists(target() / "VIVIZE3.EXE"));
    EXPECT_FALSE(dialogs_.presetShownWith);
}

// The calendar is copied only after the dialog was confirmed. The empty box list shows that the
// Program Manager was not contacted either.
TEST_F(Installation, CancelledPresetDialogLeavesTheUnpackedFiles) {
    dialogs_.presetOk = false;
    Run();
    EXPECT_TRUE(fs::exists(target() / "ALRM.EXE"));
    EXPECT_FALSE(fs::exists(target() / "G_Kal.GK3"));
    EXPECT_TRUE(boxes_.shown.empty());
    EXPECT_TRUE(starter_.commandLines.empty());
    EXPECT_FALSE(dialogs_.lastShown);
}

struct StartFailureCase {
    unsigned code;
    const char16_t* text;
    friend void PrintTo(const StartFailureCase& c, std::ostream* out) { *out << "code " << c.code; }
};

class ArchiverStartFailures : public Installation, public ::testing::WithParamInterface<StartFailureCase> {};

// WinExec's code, and in words what it means.
TEST_P(ArchiverStartFailures, AreReportedWithTheirReason) {
    // These codes lie below kStartSuccessFrom, so the fake unpacks nothing and the installation
    // has to stop with the one box.
    archiver_.start.result = GetParam().code;
    Run();
    EXPECT_EQ(system_.beeps, 1);
    EXPECT_EQ(boxes_.shown, (std::vector<ShownBox>{{GetParam().text, std::nullopt, 0x2010}}));
    EXPECT_FALSE(dialogs_.presetShownWith);
}

// 31 has no words of its own and stands for the codes reported as an unknown error; the number is
// shown in any case.
INSTANTIATE_TEST_SUITE_P(
    Installation, ArchiverStartFailures,
    ::testing::Values(StartFailureCase{0, u"ZOK kann nicht gestartet werden! Fehler 0: zu wenig Speicher."},
                      StartFailureCase{2, u"ZOK kann nicht gestartet werden! Fehler 2: Datei nicht gefunden."},
                      StartFailureCase{3, u"ZOK kann nicht gestartet werden! Fehler 3: Verzeichnis nicht gefunden."},
                      StartFailureCase{11,
                                       u"ZOK kann nicht gestartet werden! Fehler 11: keine Berechtigung oder kein "
                                       u"ausführbares Programm."},
                      StartFailureCase{31, u"ZOK kann nicht gestartet werden! Fehler 31: unbekannter Fehler."}));

// The run goes into the program directory; when it cannot, that is said.
TEST_F(Installation, ProgramDirectoryTheRunCannotEnterIsReported) {
    // The start result itself is still a success, so the flag alone must bring up this box instead
    // of the one for an archiver that did not start.
    archiver_.start.directoryEntered = false;
    Run();
    EXPECT_EQ(system_.beeps, 1);
    EXPECT_EQ(
        boxes_.shown,
        (std::vector<ShownBox>{{u"In das Programmverzeichnis kann nicht gewechselt werden!", std::nullopt, 0x2010}}));
    // The directory was passed on, and the archiver was not tried again elsewhere.
    EXPECT_EQ(archiver_.directories, std::vector<fs::path>{target()});
    EXPECT_FALSE(dialogs_.presetShownWith);
}

TEST_F(Installation, WaitEndsWhenTheArchiverEndedWithoutTheFile) {
    // The run leaves ALRM.EXE but not VIVIZE3.EXE, the file whose presence is checked when the run
    // is over.
    archiver_.extractions = {ExtractInstallDisk};
    archiver_.pollsWhileRunning = 3;
    Run();
    // Three polls find the archiver running and yield once each. The fourth finds it ended, and
    // the wait stops although the file never came.
    EXPECT_EQ(system_.yields, 3);
    EXPECT_EQ(boxes_.shown,
              (std::vector<ShownBox>{{u"ZOK ist beendet, aber VIVIZE3.EXE fehlt!", std::nullopt, 0x2010}}));
    EXPECT_FALSE(dialogs_.presetShownWith);
}

// A text that is missing, or an opener that cannot start, is reported, and the
// other texts are opened all the same.
TEST_F(Installation, TextsThatCannotBeOpenedAreReported) {
    // One text is missing and the starter fails for the others, so both kinds of failure occur in
    // one run.
    archiver_.extractions = {[](const fs::path& dir) {
        ExtractProgramDisk(dir);
        ExtractInstallDisk(dir);
        fs::remove(dir / "share.txt");
    }};
    starter_.result = 0;
    Run();
    // Four starts for five texts: the missing file is noticed before the starter is asked, and is
    // reported with code 2.
    EXPECT_EQ(starter_.commandLines.size(), 4u);
    const std::u16string t = Utf16Of(target().string());
    std::vector<ShownBox> expected = NoProgramManager();
    const std::pair<std::u16string, std::u16string> reports[] = {
        {u"/bestell.txt", u"0: zu wenig Speicher."},  {u"/REKLAME.TXT", u"0: zu wenig Speicher."},
        {u"/share.txt", u"2: Datei nicht gefunden."}, {u"/was_ist.neu", u"0: zu wenig Speicher."},
        {u"/HANDBUCH.WRI", u"0: zu wenig Speicher."},
    };
    // The reports follow the Program Manager's boxes, in the order in which the texts are opened.
    for (const auto& [file, words] : reports)
        expected.push_back({t + file + u" kann nicht geöffnet werden! Fehler " + words, std::nullopt, 0x2010});
    EXPECT_EQ(boxes_.shown, expected);
    EXPECT_TRUE(dialogs_.lastShown);
}

// Without the program that opens the texts, one box says so and where they are;
// the others are not tried with it.
TEST_F(Installation, MissingOpenerIsReportedOnceAsAMissingOpener) {
    // The text itself exists, so a start that ends with "file not found" can only mean the program
    // that opens it.
    starter_.result = desktop::kStartFileNotFound;
    Run();
    // One attempt is enough; the remaining four texts would meet the same missing opener.
    EXPECT_EQ(starter_.commandLines, std::vector<std::string>{"Notepad.exe " + target().string() + "/bestell.txt"});
    std::vector<ShownBox> expected = NoProgramManager();
    expected.push_back({u"Die Texte zu J8 können nicht geöffnet werden: das Programm „xdg-open“ fehlt! Sie liegen in " +
                            Utf16Of(target().string()) + u".",
                        std::nullopt, 0x2010});
    EXPECT_EQ(boxes_.shown, expected);
    EXPECT_TRUE(dialogs_.lastShown);
}

// Over an older installation the files are there from the start; the run that
// replaces them, and may ask about each, is waited for all the same.
TEST_F(Installation, WaitLastsUntilTheArchiverEndedThoughTheFilesAreThere) {
    fs::create_directories(target());
    for (const char* name : {"VIVIZE3.EXE", "ALRM.EXE"}) WriteFile(target() / name, "older");
    // The run leaves the older files untouched, so their presence says nothing about whether it
    // has ended.
    archiver_.extractions = {};
    archiver_.pollsWhileRunning = 5;
    // Checked while the installation waits: the preset dialog must not open before the archiver
    // has ended.
    system_.onYield = [&] { EXPECT_FALSE(dialogs_.presetShownWith); };
    Run();
    EXPECT_EQ(system_.yields, 5);
    EXPECT_TRUE(dialogs_.lastShown);
}

// After a run that went well, its console has gone before the next dialog
// opens; a box that reports a failure comes beside it at once.
TEST_F(Installation, NextDialogWaitsUntilTheConsoleHasGone) {
    // Five yields in all: two polls find the archiver running, then three more find its console
    // still shown.
    archiver_.pollsWhileRunning = 2;
    archiver_.pollsWhileShown = 3;
    system_.onYield = [&] { EXPECT_FALSE(dialogs_.presetShownWith); };
    Run();
    EXPECT_EQ(system_.yields, 2 + 3);
    EXPECT_TRUE(dialogs_.lastShown);

    // In the second run the count of running polls is already below zero, so the archiver has
    // ended at once. Status 1 then has to bring the box without waiting for the console, though
    // that would still be shown for three polls.
    system_.yields = 0;
    archiver_.pollsWhileShown = 3;
    archiver_.status = 1;
    Run();
    EXPECT_EQ(system_.yields, 0);
    // The boxes of the first run are still in the list; the second adds the report and ends before
    // the Program Manager is contacted.
    EXPECT_EQ(boxes_.shown.size(), NoProgramManager().size() + 1);
}

// Any status but 0 is reported with the status, the archive files the run was
// given and the archiver's own reasons from its console, and the installation
// stops there: a file skipped for a failure (1) as a damaged archive (2).
TEST_F(Installation, ArchiverStatusOtherThanZeroIsReportedAndEndsTheInstallation) {
    const std::u16string d = Utf16Of(disk().string());
    // The second run adds files to the first one's disk. PROGRAMM.LZH and wecker.lzh count as
    // archives whatever their case; the other four do not, and v1.2.LZH is out because of its
    // first dot. One archive takes "wurde", several take "wurden".
    const struct {
        int status;
        std::vector<std::string> alsoOnTheDisk;
        std::u16string archives;
    } runs[] = {
        {1, {}, u"DOKU!.LZH aus " + d + u" wurde"},
        // The archiver's `*` stops at a dot, and a directory is no archive.
        {2,
         {"PROGRAMM.LZH", "wecker.lzh", "ALT.LZH.BAK", "v1.2.LZH", "LIESMICH.TXT", "ORDNER.LZH/"},
         u"DOKU!.LZH, PROGRAMM.LZH und wecker.lzh aus " + d + u" wurden"},
    };
    // The first line is progress and no reason, so the box leaves it out. The rows of blanks that
    // line up the console's columns shrink to one blank each.
    archiver_.consoleLines = {u"Extracting from archive : DOKU!.LZH", u"Skipped  J8W.EXE      : Read only!",
                              u"Can't create file : 'bestell.txt'"};
    for (const auto& run : runs) {
        for (const std::string& name : run.alsoOnTheDisk) {
            // A slash at the end marks a name that is to become a directory.
            if (name.ends_with('/'))
                fs::create_directory(disk() / name);
            else
                WriteFile(disk() / name, "more");
        }
        // Records from the run before would otherwise count towards this one.
        dialogs_.lastShown = false;
        boxes_.shown.clear();
        system_.beeps = 0;
        archiver_.status = run.status;
        Run();
        EXPECT_EQ(boxes_.shown, (std::vector<ShownBox>{{u"ZOK ist mit Status " + Utf16Of(std::to_string(run.status)) +
                                                            u" beendet: " + run.archives +
                                                            u" nicht vollständig ausgepackt!\n\n"
                                                            u"Skipped J8W.EXE : Read only!\n"
                                                            u"Can't create file : 'bestell.txt'",
                                                        std::nullopt, 0x2010}}));
        EXPECT_EQ(system_.beeps, 1);
        EXPECT_FALSE(dialogs_.presetShownWith);
        EXPECT_FALSE(dialogs_.lastShown);
    }
}

// A disk that fills skips every file after it: the box shows the first reasons
// and says how many more there were.
TEST_F(Installation, ManyReasonsAreShownUpToTheirLimit) {
    archiver_.status = 1;
    // Thirteen reasons, F0 to F12, against a limit of ten.
    for (int i = 0; i < 13; ++i)
        archiver_.consoleLines.push_back(u"Skipped  F" + Utf16Of(std::to_string(i)) + u".EXE : disk full");
    Run();
    // front() needs an element, and a second box would mean that the installation went on.
    ASSERT_EQ(boxes_.shown.size(), 1u);
    const std::u16string& text = boxes_.shown.front().text;
    // F9 is the tenth and last reason shown; F10 to F12 are the three that are merely counted.
    EXPECT_TRUE(text.ends_with(u"\nSkipped F9.EXE : disk full\n… und 3 weitere")) << desktop::ToUtf8(text);
    // Two line breaks set the reasons off from the sentence, nine separate the ten reasons, and
    // one stands before the line with the count.
    EXPECT_EQ(std::count(text.begin(), text.end(), u'\n'), 2 + 10);
}

// A run given no archive at all names what it was given.
TEST_F(Installation, ArchiverFailingOnADiskWithoutArchivesNamesThePattern) {
    // Brings the installation disk without any archive on it, so the second run's pattern matches
    // nothing.
    const auto installDisk = [&] {
        fs::remove(disk() / "DOKU!.LZH");
        WriteFile(disk() / "INSKIT", "installer");
    };
    // The program disk is in the drive at the start, so the first run needs no prompt and the only
    // disk prompt comes before the second.
    fs::remove(disk() / "INSKIT");
    boxes_.script = {{desktop::IDOK, installDisk}};
    // The status changes during the second run, so the first one still ends with 0 and the
    // installation gets that far.
    archiver_.extractions = {ExtractProgramDisk, [this](const fs::path&) { archiver_.status = 2; }};
    Run();
    // With no archive to list, the box shows the pattern as the second run was given it, in lower
    // case. It is the last box, after the disk prompt.
    EXPECT_EQ(boxes_.shown.back().text, u"ZOK ist mit Status 2 beendet: " + Utf16Of(disk().string()) +
                                            u"/*.lzh wurde nicht vollständig ausgepackt!");
    EXPECT_FALSE(dialogs_.lastShown);
}

}  // namespace
}  // namespace inskit
