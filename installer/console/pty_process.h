#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace inskit {

// A program running on a pseudo-terminal that we own: we read its screen output
// from the master side and type into it. This is the real process start, so it
// calls the system itself.
class PtyProcess {
public:
    // Starts `program` (found through PATH when `searchPath`) in `workingDirectory`;
    // only the child goes there. On failure Started() is false and Error() holds
    // the errno, and DirectoryEntered() says whether it came after entering.
    PtyProcess(const std::string& program, const std::vector<std::string>& arguments, bool searchPath,
               unsigned short rows, unsigned short columns, const std::string& workingDirectory);
    ~PtyProcess();
    PtyProcess(const PtyProcess&) = delete;
    PtyProcess& operator=(const PtyProcess&) = delete;

    bool Started() const { return pid_ > 0; }
    int Error() const { return error_; }
    bool DirectoryEntered() const { return directoryEntered_; }
    // Non-blocking; the master side of the terminal.
    int Master() const { return master_; }
    // Collects the program once it has ended.
    bool Running();
    // The exit status of the ended program; 128 + the signal that ended it.
    int ExitStatus() const { return status_; }
    // The program reads single keys (the terminal is out of line mode): it asks.
    bool WaitsForKey() const;
    // What closing a terminal window does: the program is told that its terminal is gone.
    void HangUp();

private:
    int master_ = -1;
    pid_t pid_ = -1;
    int error_ = 0;
    bool directoryEntered_ = true;
    bool running_ = false;
    int status_ = 0;
};

}  // namespace inskit
