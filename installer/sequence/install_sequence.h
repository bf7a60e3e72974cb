#pragma once

#include "archiver_runner.h"
#include "install_dialogs.h"
#include "install_system.h"
#include "install_texts.h"
#include "program_group_setup.h"

#include <desktop/message_box.h>
#include <desktop/program_start.h>
#include <set>
#include <string>

namespace inskit {

struct InstallServices {
    InstallerSystem& system;
    InstallDialogs& dialogs;
    desktop::MessageBoxes& boxes;
    ArchiverRunner& archiver;
    desktop::ProgramStarter& starter;
    ProgramGroupSetup& progman;
};

// The installation, one straight sequence; returning ends the installer,
// whether it got to the end or stopped at a cancel or an error.
class InstallSequence {
public:
    explicit InstallSequence(const InstallServices& services) : services_(services) {}
    void RunInstallation();

private:
    bool AskForTargetDir();
    int AskForDisk(std::u16string_view prompt, std::u16string_view caption, const std::string& probe);
    bool StartArchiver(const std::string& sourceDir, std::string_view run, std::string_view archives);
    bool WaitForFile(std::string_view marker);
    void OpenFile(const AccompanyingFile& file);
    // "code: words." for a start that failed with WinExec's code.
    static std::u16string StartErrorOf(unsigned result);
    std::u16string ReasonsOfTheRun();
    void NameArchives(const std::string& sourceDir, std::string_view pattern);
    void Fail(std::u16string_view text);
    void SetWaitCursor();
    void RestoreCursor();

    InstallServices services_;
    // The installer's own long-standing names for these two, kept as they are.
    std::string TargetDir;
    std::string CommandBuffer;
    bool waitCursor_ = false;
    // The archives of the latest run in words, for the box that reports its failure.
    std::u16string archives_;
    bool severalArchives_ = false;
    // Openers that were not found: the other texts are not tried with them.
    std::set<std::string> missingOpeners_;
};

}  // namespace inskit
