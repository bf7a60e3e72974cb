#pragma once

#include <desktop/program_start.h>
#include <string>
#include <string_view>
#include <vector>

namespace inskit {

// How a start went: WinExec's answer, unless the run could not go into its directory.
struct ArchiverStart {
    bool directoryEntered = true;
    unsigned result = desktop::kStartSucceeded;
};

// Starts the archiver as WinExec did, and knows whether a run is still going,
// because the installer owns the archiver's console.
class ArchiverRunner {
public:
    virtual ~ArchiverRunner() = default;
    // The run works in `workingDirectory`; the installer's own stays as it is.
    virtual ArchiverStart Start(std::string_view commandLine, const std::string& workingDirectory) = 0;
    virtual bool Running() = 0;
    // The latest run's console is still on the screen: it stays a moment after the run.
    virtual bool ConsoleShown() = 0;
    // How the latest run ended: 0 done, 1 a file skipped for a failure, above that an error.
    virtual int ExitStatus() = 0;
    // What the latest run wrote on its console, line by line from the first.
    virtual std::vector<std::u16string> ConsoleLines() = 0;
};

}  // namespace inskit
