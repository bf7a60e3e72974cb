/*
 * Asks questions on /dev/tty rather than standard input, and turns break signals into a flag.
 * ask_yes_no calls read_console_key until it has an answer; each call switches the terminal to raw
 * mode for one key and restores it on return. The signal handler only records the break, which the
 * reading code then looks for between its steps.
 */
#include "system/terminal.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>

#include "base/console.h"
#include "base/fatal.h"

namespace zok {
namespace {

// Restores the terminal mode however the question ends.
class RawTerminal {
public:
    RawTerminal() {
        fd_ = ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
        if (fd_ < 0) return;
        if (::tcgetattr(fd_, &saved_) != 0) {
            ::close(fd_);
            fd_ = -1;
            return;
        }
        termios raw = saved_;
        // Without ISIG, Ctrl-C raises no signal but is read as byte 3, which ask_yes_no tests for.
        raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
        raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL);
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        ::tcsetattr(fd_, TCSANOW, &raw);
    }
    ~RawTerminal() {
        if (fd_ < 0) return;
        ::tcsetattr(fd_, TCSANOW, &saved_);
        ::close(fd_);
    }
    RawTerminal(const RawTerminal&) = delete;
    RawTerminal& operator=(const RawTerminal&) = delete;
    int fd() const { return fd_; }

private:
    int fd_ = -1;
    termios saved_{};
};

extern "C" void on_break_signal(int) { note_break_signal(); }

// Shared by install_break_handling and BreakSignalsHeld, so that the signals caught and the
// signals held stay the same.
constexpr int break_signals[] = {SIGINT, SIGTERM, SIGHUP};

}  // namespace

bool terminal_available() {
    int fd = ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

std::optional<unsigned char> read_console_key() {
    RawTerminal terminal;
    if (terminal.fd() < 0) return std::nullopt;
    for (;;) {
        if (break_pending()) return std::nullopt;
        unsigned char key = 0;
        ssize_t got = ::read(terminal.fd(), &key, 1);
        if (got == 1) return key;
        // A signal cut the read short: break_pending at the top of the loop tells whether it was a
        // break.
        if (got < 0 && errno == EINTR) continue;
        return std::nullopt;
    }
}

char ask_yes_no() {
    flush_standard_output();
    for (;;) {
        check_break();
        auto key = read_console_key();
        // No key can mean a break or no terminal, so the break is checked before a missing key
        // counts as N.
        check_break();
        char answer = key ? static_cast<char>(std::toupper(*key)) : 'N';
        if (key && *key == 3) fatal_error(Failure::ctrl_break);
        if (answer == 'Y' || answer == 'N') {
            print_message("%c\n", answer);
            return answer;
        }
    }
}

bool is_terminal(int fd) { return ::isatty(fd) == 1; }

bool holds_a_list(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return false;
    return S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode) || S_ISREG(info.st_mode);
}

void install_break_handling() {
    struct sigaction action {};
    action.sa_handler = on_break_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a blocked read returns and sees the flag
    for (int sig : break_signals) ::sigaction(sig, &action, nullptr);
}

// A new thread inherits the mask of the thread that starts it, so blocking here covers threads
// started later.
BreakSignalsHeld::BreakSignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (int sig : break_signals) sigaddset(&held, sig);
    ::pthread_sigmask(SIG_BLOCK, &held, &previous_);
}

// Puts back the earlier mask instead of unblocking, so an inner object leaves the signals held for
// an outer one.
BreakSignalsHeld::~BreakSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace zok
