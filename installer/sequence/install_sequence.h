#pragma once

#include "archiver_runner.h"
#include "install_dialogs.h"
#include "install_system.h"

#include <desktop/message_box.h>
#include <desktop/program_start.h>
#include <string>

namespace inskit {

class ProgmanClient;

struct InstallServices {
    InstallerSystem& system;
    InstallDialogs& dialogs;
    desktop::MessageBoxes& boxes;
    ArchiverRunner& archiver;
    desktop::ProgramStarter& starter;
    ProgmanClient& progman;
};

// The installation, one straight sequence; returning ends the installer,
// whether it got to the end or stopped at a cancel or an error.
class InstallSequence {
public:
    explicit InstallSequence(const InstallServices& services) : services_(services) {}
    void RunInstallation();

private:
    int AskForDisk(std::u16string_view prompt, std::u16string_view caption, const std::string& probe);
    bool StartArchiver(const std::string& commandLine);
    bool WaitForFile(std::string_view marker);
    void Fail(std::u16string_view text);
    void SetWaitCursor();
    void RestoreCursor();

    InstallServices services_;
    // The installer's own long-standing names for these two, kept as they are.
    std::string TargetDir;
    std::string CommandBuffer;
    bool waitCursor_ = false;
};

}  // namespace inskit
