// The installation as one straight sequence, in the order the user meets it: program
// directory, program disk, unpacking, preset calendar, program group, accompanying texts.
// Every service it uses (the disk, dialogs, message boxes, the archiver, the program
// starter, the program group) comes in through InstallServices, so the tests run the
// whole sequence with scripted answers and no window.
// The archiver runs in the program directory; the installer's own stays where it was.
// The archiver is a separate program whose process the installer owns: each wait lasts
// until that run has ended (over an older installation the marker files are there
// before the run has replaced them, and the run may still be asking whether to), then
// a failed run, or a marker that the run did not leave, is reported.
// The package comes on one disk or on two: when the installer's own file has gone from the
// drive after the first run, the program disk is still in it, so the user is asked for the
// installation disk and a second run unpacks its archives.
#include "install_sequence.h"

#include "archiver_reasons.h"
#include "install_texts.h"
#include "paths.h"
#include "utf16.h"

namespace inskit {
namespace {

using desktop::IDCANCEL;
using desktop::IDOK;

}  // namespace

void InstallSequence::RunInstallation() {
    TargetDir = services_.system.WindowsDirectory();
    if (!TargetDir.ends_with('/')) TargetDir += '/';
    TargetDir += kProgramDirName;

    if (!AskForTargetDir()) return;

    if (!services_.system.FileExists(TargetDir) && !services_.system.MakeDirectories(TargetDir)) {
        Fail(kCannotCreateDirectory);
        return;
    }

    const std::string probe = InstallerDir(services_.system.ModuleFileName()) + std::string(kProgramDiskProbe);
    while (!services_.system.FileExists(probe))
        if (AskForDisk(kProgramDiskPrompt, kProgramDiskCaption, probe) == IDCANCEL) return;

    SetWaitCursor();
    std::string SourceDir = InstallerDir(services_.system.ModuleFileName());
    if (!StartArchiver(SourceDir, kFirstArchiverRun, kFirstArchives)) return;
    if (!WaitForFile(kFirstMarker)) return;
    RestoreCursor();

    const std::string InstallerPath = services_.system.ModuleFileName();
    if (!services_.system.FileExists(InstallerPath)) {
        while (!services_.system.FileExists(InstallerPath))
            if (AskForDisk(kInstallDiskPrompt, kInstallDiskCaption, InstallerPath) != IDOK) return;
        SourceDir = InstallerDir(services_.system.ModuleFileName());
        if (!StartArchiver(SourceDir, kSecondArchiverRun, kSecondArchives)) return;
    }
    if (!WaitForFile(kSecondMarker)) return;

    PresetChoice choice = {1, 0, 0};
    if (!services_.dialogs.ChoosePreset(choice)) return;
    const std::string_view preset = choice[0] != 0   ? kPresetGermany
                                    : choice[1] != 0 ? kPresetAustria
                                    : choice[2] != 0 ? kPresetSwitzerland
                                                     : kPresetGermany;
    services_.system.CopyFile(TargetDir + std::string(preset), TargetDir + "/" + std::string(kPresetCopyName));

    services_.progman.InitiateProgman();
    services_.progman.CreateProgramGroup(TargetDir);

    for (const AccompanyingFile& file : kAccompanyingFiles) OpenFile(file);

    const std::uint16_t raw = services_.system.GetVersion();
    const unsigned version = (raw & 0xFFu) * 256 + (raw >> 8);
    if (version >= kWindows310) services_.system.DeleteQuietly(TargetDir + std::string(kCommonDialogs));

    services_.dialogs.ShowLast();
}

// A relative name would be taken from wherever the installer runs, the disk
// itself: it is refused, and the dialog comes again with the text as typed.
bool InstallSequence::AskForTargetDir() {
    for (;;) {
        if (!services_.dialogs.InputDirectory(kDirectoryCaption, kDirectoryPrompt, TargetDir, kPathBufferSize))
            return false;
        if (TargetDir.starts_with('/')) break;
        services_.boxes.Show(u"„" + Utf16Of(TargetDir) + u"“" + std::u16string(kNotAWholePath), std::nullopt,
                             kNotAWholePathStyle);
    }
    if (TargetDir.ends_with('/')) TargetDir.pop_back();
    return true;
}

int InstallSequence::AskForDisk(std::u16string_view prompt, std::u16string_view caption, const std::string& probe) {
    // The directory stands in for the drive letter and colon.
    return services_.boxes.Show(std::u16string(prompt) + Utf16Of(DirectoryOf(probe)) + std::u16string(kInsertSuffix),
                                std::u16string(caption), kDiskPromptStyle);
}

bool InstallSequence::StartArchiver(const std::string& sourceDir, std::string_view run, std::string_view archives) {
    NameArchives(sourceDir, archives);
    const ArchiverStart start =
        services_.archiver.Start(sourceDir + std::string(run) + sourceDir + std::string(archives), TargetDir);
    if (!start.directoryEntered)
        Fail(kCannotEnterDirectory);
    else if (start.result < desktop::kStartSuccessFrom)
        Fail(std::u16string(kArchiverNotStarted) + StartErrorOf(start.result));
    return start.directoryEntered && start.result >= desktop::kStartSuccessFrom;
}

// The archive files that the run is given, by their names in the disk's
// directory; the pattern itself when it matches none.
void InstallSequence::NameArchives(const std::string& sourceDir, std::string_view pattern) {
    const std::vector<std::string> names = services_.system.ArchivesIn(sourceDir, pattern.substr(1));
    severalArchives_ = names.size() > 1;
    if (names.empty()) {
        archives_ = Utf16Of(sourceDir + std::string(pattern));
        return;
    }
    archives_.clear();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) archives_ += i + 1 == names.size() ? kArchiveListLast : kArchiveListSeparator;
        archives_ += Utf16Of(names[i]);
    }
    archives_ += std::u16string(kArchivesFrom) + Utf16Of(DirectoryOf(sourceDir));
}

// The opener is started detached and never waited for; what is known before
// it runs (the file is missing, the opener cannot start) is reported. An
// opener that is not there is said once, and not tried again.
void InstallSequence::OpenFile(const AccompanyingFile& file) {
    const std::string path = TargetDir + std::string(file.file);
    if (!services_.system.FileExists(path)) {
        Fail(Utf16Of(path) + std::u16string(kCannotOpen) + StartErrorOf(desktop::kStartFileNotFound));
        return;
    }
    const std::string commandLine = std::string(file.viewer) + path;
    const std::string opener = desktop::ResolveCommand(commandLine).program;
    if (missingOpeners_.contains(opener)) return;
    const unsigned result = services_.starter.Start(commandLine);
    if (result == desktop::kStartFileNotFound) {
        missingOpeners_.insert(opener);
        Fail(std::u16string(kOpenerMissing) + Utf16Of(opener) + std::u16string(kOpenerMissingMiddle) +
             Utf16Of(TargetDir) + std::u16string(kOpenerMissingSuffix));
    } else if (result < desktop::kStartSuccessFrom) {
        Fail(Utf16Of(path) + std::u16string(kCannotOpen) + StartErrorOf(result));
    }
}

std::u16string InstallSequence::StartErrorOf(unsigned result) {
    std::u16string_view words = kUnknownStartError;
    for (const StartErrorText& error : kStartErrorTexts)
        if (error.code == result) words = error.words;
    return Utf16Of(std::to_string(result)) + u": " + std::u16string(words) + u".";
}

bool InstallSequence::WaitForFile(std::string_view marker) {
    CommandBuffer = TargetDir + std::string(marker);
    while (services_.archiver.Running()) services_.system.Yield();
    // Any status but 0 means files the package needs were not written, or not
    // replaced; a question answered N is the user's choice and ends with 0.
    if (const int status = services_.archiver.ExitStatus(); status != 0) {
        Fail(std::u16string(kArchiverFailed) + Utf16Of(std::to_string(status)) + std::u16string(kArchiverFailedMiddle) +
             archives_ + std::u16string(severalArchives_ ? kArchiversFailedSuffix : kArchiverFailedSuffix) +
             ReasonsOfTheRun());
        return false;
    }
    if (!services_.system.FileReady(CommandBuffer)) {
        Fail(std::u16string(kMarkerMissing) + Utf16Of(marker.substr(1)) + std::u16string(kMarkerMissingSuffix));
        return false;
    }
    // A console that goes while the next dialog is open takes the keyboard with
    // it; the dialog comes once it has gone, and gets the keyboard.
    while (services_.archiver.ConsoleShown()) services_.system.Yield();
    return true;
}

// The archiver's own lines, below the sentence, so the box says what happened.
std::u16string InstallSequence::ReasonsOfTheRun() {
    const std::vector<std::u16string> reasons = ArchiverReasons(services_.archiver.ConsoleLines());
    std::u16string text;
    for (std::size_t i = 0; i < reasons.size() && i < kShownArchiverReasons; ++i)
        text += (i == 0 ? u"\n\n" : u"\n") + reasons[i];
    if (reasons.size() > kShownArchiverReasons)
        text += u"\n" + std::u16string(kMoreReasons) + Utf16Of(std::to_string(reasons.size() - kShownArchiverReasons)) +
                std::u16string(kMoreReasonsSuffix);
    return text;
}

void InstallSequence::Fail(std::u16string_view text) {
    RestoreCursor();
    services_.system.MessageBeep();
    services_.boxes.Show(std::u16string(text), std::nullopt, kFailureStyle);
}

void InstallSequence::SetWaitCursor() {
    services_.system.SetWaitCursor();
    waitCursor_ = true;
}

void InstallSequence::RestoreCursor() {
    if (waitCursor_) services_.system.RestoreCursor();
    waitCursor_ = false;
}

}  // namespace inskit
