#include "pty_process.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace inskit {
namespace {

// What the child sends back when it cannot become the program.
struct ChildFailure {
    bool directoryEntered;
    int error;
};

}  // namespace

PtyProcess::PtyProcess(const std::string& program, const std::vector<std::string>& arguments, bool searchPath,
                       unsigned short rows, unsigned short columns, const std::string& workingDirectory) {
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    // The child reports a failed start through this pipe; it closes on success.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        error_ = errno;
        return;
    }
    int slave = -1;
    winsize size{rows, columns, 0, 0};
    if (openpty(&master_, &slave, nullptr, nullptr, &size) != 0) {
        error_ = errno;
        close(report[0]);
        close(report[1]);
        return;
    }
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    const pid_t pid = fork();
    if (pid == 0) {
        close(master_);
        close(report[0]);
        setsid();
        ioctl(slave, TIOCSCTTY, 0);
        dup2(slave, 0);
        dup2(slave, 1);
        dup2(slave, 2);
        if (slave > 2) close(slave);
        signal(SIGINT, SIG_DFL);
        signal(SIGPIPE, SIG_DFL);
        ChildFailure failure{false, 0};
        if (chdir(workingDirectory.c_str()) == 0) {
            failure.directoryEntered = true;
            if (searchPath)
                execvp(argv[0], argv.data());
            else
                execv(argv[0], argv.data());
        }
        failure.error = errno;
        [[maybe_unused]] const ssize_t ignored = write(report[1], &failure, sizeof failure);
        _exit(127);
    }
    close(slave);
    close(report[1]);
    if (pid < 0) {
        error_ = errno;
        close(report[0]);
        close(master_);
        master_ = -1;
        return;
    }
    ChildFailure failure{};
    ssize_t got = 0;
    do got = read(report[0], &failure, sizeof failure);
    while (got < 0 && errno == EINTR);
    close(report[0]);
    if (got == sizeof failure) {
        error_ = failure.error;
        directoryEntered_ = failure.directoryEntered;
        waitpid(pid, nullptr, 0);
        close(master_);
        master_ = -1;
        return;
    }
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    pid_ = pid;
    running_ = true;
}

// Closing the master hangs the terminal up, which ends a program still running.
PtyProcess::~PtyProcess() {
    // The hangup must precede the wait, which blocks until the program has ended.
    if (master_ >= 0) close(master_);
    if (running_) waitpid(pid_, nullptr, 0);
}

bool PtyProcess::Running() {
    int status = 0;
    if (running_ && waitpid(pid_, &status, WNOHANG) == pid_) {
        running_ = false;
        // A program ended by SIGHUP, signal 1, gives 129.
        status_ = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
    }
    return running_;
}

// The master side reports the terminal mode that the program set on its side.
bool PtyProcess::WaitsForKey() const {
    termios mode{};
    return running_ && tcgetattr(master_, &mode) == 0 && (mode.c_lflag & ICANON) == 0;
}

// The program leads its own session: the whole session hears it.
void PtyProcess::HangUp() {
    // Once the program is collected its number may belong to another process, hence the check.
    if (running_) kill(-pid_, SIGHUP);
}

}  // namespace inskit
