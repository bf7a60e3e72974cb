#pragma once

#include <string_view>

namespace inskit {

// Starts the archiver as WinExec did, and knows whether a run is still going,
// because the installer owns the archiver's console.
class ArchiverRunner {
public:
    virtual ~ArchiverRunner() = default;
    // WinExec's answer: below 32 an error code.
    virtual unsigned Start(std::string_view commandLine) = 0;
    virtual bool Running() = 0;
    // How the latest run ended: 0 done, 1 a warning, above that a failure.
    virtual int ExitStatus() = 0;
};

}  // namespace inskit
