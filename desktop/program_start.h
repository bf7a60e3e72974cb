#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace desktop {

// WinExec's results: below kStartSuccessFrom an error code, otherwise success.
inline constexpr unsigned kStartSuccessFrom = 32;
inline constexpr unsigned kStartOutOfMemory = 0;
inline constexpr unsigned kStartFileNotFound = 2;
inline constexpr unsigned kStartPathNotFound = 3;
inline constexpr unsigned kStartBadExe = 11;
inline constexpr unsigned kStartUnknownError = 31;
inline constexpr unsigned kStartSucceeded = 33;

// The program and its arguments for a DOS-style command line, or the error code
// when the program cannot be found.
struct ResolvedCommand {
    unsigned error = kStartSucceeded;
    std::string program;
    bool searchPath = false;
    std::vector<std::string> arguments;
};

ResolvedCommand ResolveCommand(std::string_view commandLine);
unsigned StartErrorOf(int errnoValue);

class ProgramStarter {
public:
    virtual ~ProgramStarter() = default;
    // Starts the command line detached; answers like WinExec.
    virtual unsigned Start(std::string_view commandLine) = 0;
};

class SpawnStarter final : public ProgramStarter {
public:
    // Takes each started program's pid and collects its end when it comes, or
    // answers false to leave that to the next start.
    using Watcher = std::function<bool(pid_t)>;

    SpawnStarter() = default;
    explicit SpawnStarter(Watcher watcher) : watcher_(std::move(watcher)) {}

    unsigned Start(std::string_view commandLine) override;

private:
    void ReapFinished();
    Watcher watcher_;
    std::vector<pid_t> children_;
};

}  // namespace desktop
