#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace inskit {

// Starts the archiver as WinExec did, and knows whether a run is still going,
// because the installer owns the archiver's console.
class ArchiverRunner {
public:
    virtual ~ArchiverRunner() = default;
    // WinExec's answer: below 32 an error code.
    virtual unsigned Start(std::string_view commandLine) = 0;
    virtual bool Running() = 0;
    // The latest run's console is still on the screen: it stays a moment after the run.
    virtual bool ConsoleShown() = 0;
    // How the latest run ended: 0 done, 1 a file skipped for a failure, above that an error.
    virtual int ExitStatus() = 0;
    // What the latest run wrote on its console, line by line from the first.
    virtual std::vector<std::u16string> ConsoleLines() = 0;
};

}  // namespace inskit
