/*
 * Starts the zok program as a child process for the tests and gives them helpers for files, times
 * and leftovers. A run goes through one pseudo-terminal and three pipes: the child puts them on
 * its standard descriptors and executes zok, while the parent polls the other ends, collects
 * output, types answers to questions and sends a signal when asked to. The parent must close its
 * copies of the child's ends, or the end of output would never show. For runs that go on in the
 * background, starting and waiting are separate calls.
 */
#include "zok_runner.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#ifndef ZOK_BINARY
#error "ZOK_BINARY must name the zok program under test"
#endif

namespace zok::test {
namespace {

// Does a single read, so it is called after poll has reported the descriptor. End of file or a
// real error clears `open`; on a terminal master that error is the normal end. An interrupted read
// leaves it set for the next round. Without a target the bytes are thrown away.
void drain(int fd, std::string* into, bool& open) {
    char buffer[65536];
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) {
        if (into != nullptr) into->append(buffer, static_cast<std::size_t>(got));
    } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
        open = false;
    }
}

// The process sleeps (state S) inside the given system call.
bool blocked_in(pid_t pid, long syscall_number) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string fields;
    std::getline(stat, fields);
    // The program name stands in parentheses and may itself contain spaces or parentheses, so the
    // last ')' is searched: in "42 (zok) S 1" it is at 7 and the state at 9. For an empty line
    // npos + 2 wraps to 1, which the size test rejects.
    std::size_t state_at = fields.rfind(')') + 2;
    if (state_at >= fields.size() || fields[state_at] != 'S') return false;
    std::ifstream syscall("/proc/" + std::to_string(pid) + "/syscall");
    long number = -1;
    // The file begins with the call's number, but holds the word "running" for a process that is
    // not blocked; then the extraction fails and the answer is false.
    return static_cast<bool>(syscall >> number) && number == syscall_number;
}

}  // namespace

std::string plain_path_copy(const std::string& file) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path("/tmp") / ("zok-" + std::to_string(::getpid()) + "-program");
    fs::create_directories(dir);
    // Set explicitly, because the umask may have taken these rights from the new directory.
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                             fs::perms::others_exec);
    const fs::path copy = dir / fs::path(file).filename();
    if (!fs::exists(copy)) fs::copy_file(file, copy);
    return copy.string();
}

namespace {

// Another user cannot reach the build's zok when the checkout lies in a private directory (a
// root's home, `mktemp -d`): such runs start a copy in a directory that everyone reaches.
std::string zok_for_another_user() {
    // Made once per test process, at the first call.
    static const std::string copy = plain_path_copy(ZOK_BINARY);
    return copy;
}

}  // namespace

ZokResult run_zok(const ZokCall& call) {
    int master = -1, slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) throw std::runtime_error("openpty failed");
    // What zok writes to the terminal arrives as written, and typed answers are not echoed.
    termios mode{};
    ::tcgetattr(slave, &mode);
    // Otherwise each "\n" would arrive as "\r\n" and comparisons of messages would fail.
    mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    mode.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    ::tcsetattr(slave, TCSANOW, &mode);
    int out_pipe[2], err_pipe[2], in_pipe[2];
    if (::pipe(out_pipe) != 0 || ::pipe(err_pipe) != 0 || ::pipe(in_pipe) != 0) throw std::runtime_error("pipe failed");

    // Settled before the fork, so that the copy is made with the parent's rights and remembered in
    // the parent.
    std::string program = call.as_user.empty() ? ZOK_BINARY : zok_for_another_user();
    pid_t child = ::fork();
    if (child == 0) {
        ::setsid();
        if (call.no_terminal) {
            int null_fd = ::open("/dev/null", O_RDONLY);
            ::dup2(null_fd, 0);
        } else {
            ::ioctl(slave, TIOCSCTTY, 0);
            ::dup2(call.stdin_from_data ? in_pipe[0] : slave, 0);
        }
        ::dup2(out_pipe[1], 1);
        // Opened before the chdir below, so a relative path counts from the test's directory, not
        // from call.cwd.
        if (!call.stdout_path.empty()) ::dup2(::open(call.stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666), 1);
        int closed_pipe[2];
        // A pipe whose read end is closed: writing to it raises SIGPIPE, or fails with EPIPE if
        // that signal is ignored.
        if (call.stdout_closed && ::pipe(closed_pipe) == 0) {
            ::dup2(closed_pipe[1], 1);
            ::close(closed_pipe[0]);
            ::close(closed_pipe[1]);
        }
        ::signal(SIGPIPE, call.sigpipe_ignored ? SIG_IGN : SIG_DFL);
        ::dup2(call.stderr_on_terminal ? slave : err_pipe[1], 2);
        // The duplicates on 0, 1 and 2 remain. A write end of in_pipe left open in the child would
        // keep its own standard input from ever ending.
        for (int fd : {master, slave, out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1], in_pipe[0], in_pipe[1]})
            ::close(fd);
        if (::chdir(call.cwd.c_str()) != 0) ::_exit(127);
        // Variables of the tester's environment must not change a run; call.env is applied later
        // and may set them again.
        for (const char* var : {"ZOK", "ZOKER", "TMP", "TZ"}) ::unsetenv(var);
        if (!call.as_user.empty()) {
            const passwd* user = ::getpwnam(call.as_user.c_str());
            // The groups go first: after setuid the process no longer has the right to change
            // them.
            if (user == nullptr || ::setgroups(0, nullptr) != 0 || ::setgid(user->pw_gid) != 0 ||
                ::setuid(user->pw_uid) != 0)
                ::_exit(126);
        }
        for (const auto& [key, value] : call.env) ::setenv(key.c_str(), value.c_str(), 1);
        std::vector<char*> argv;
        argv.push_back(program.data());
        std::vector<std::string> args = call.args;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(slave);
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);
    ::close(in_pipe[0]);
    // Written in one go before any output is read, so the data has to fit into the pipe's buffer.
    if (call.stdin_from_data && !call.stdin_data.empty()) {
        ssize_t put = ::write(in_pipe[1], call.stdin_data.data(), call.stdin_data.size());
        (void)put;
    }
    if (!call.stdin_stays_open) ::close(in_pipe[1]);

    ZokResult result;
    bool out_open = true, err_open = true, master_open = true, signalled = false;
    std::size_t answered = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    // The terminal stays open while zok runs; its end shows as an error on the master.
    if (call.stderr_on_terminal) err_open = false;
    // Ends when zok and any process that inherited its output have closed it. The terminal counts
    // only when the messages go there.
    while (out_open || err_open || (call.stderr_on_terminal && master_open)) {
        pollfd fds[3] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}, {master, POLLIN, 0}};
        ::poll(fds, master_open ? 3 : 2, 100);
        if (out_open && (fds[0].revents & (POLLIN | POLLHUP))) drain(out_pipe[0], &result.out, out_open);
        if (err_open && (fds[1].revents & (POLLIN | POLLHUP))) drain(err_pipe[0], &result.err, err_open);
        if (master_open && (fds[2].revents & (POLLIN | POLLHUP | POLLERR)))
            drain(master, call.stderr_on_terminal ? &result.err : nullptr, master_open);
        std::size_t asked = count_of(result.err, "[Y/N] ");
        // One answer for each new question: with one asked and none answered, answers[0] is sent,
        // and the next waits until a second "[Y/N] " appears. The keys go out as given, without an
        // added newline.
        if (asked > answered && answered < call.answers.size()) {
            const std::string& keys = call.answers[answered++];
            ssize_t put = ::write(master, keys.data(), keys.size());
            (void)put;
        }
        if (call.signal_after_text != 0 && !signalled && result.err.find(call.signal_text) != std::string::npos) {
            ::kill(child, call.signal_after_text);
            signalled = true;
        }
        if (call.signal_when_blocked != 0 && !signalled && blocked_in(child, call.blocked_syscall)) {
            ::kill(child, call.signal_when_blocked);
            signalled = true;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            break;
        }
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A signal shows as a shell reports it: a run killed at the deadline gives 128 + 9 = 137.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    ::close(out_pipe[0]);
    ::close(err_pipe[0]);
    ::close(master);
    if (call.stdin_stays_open) ::close(in_pipe[1]);
    return result;
}

// Returns while zok is still running; the caller collects it with wait_for. `prefix` is a command
// that starts zok, looked up in PATH, so the program is then taken from the place other users can
// reach. The messages go to a file, opened before the change of directory.
pid_t start_zok(const std::vector<std::string>& args, const std::filesystem::path& cwd,
                const std::filesystem::path& messages, const std::vector<std::string>& prefix) {
    const std::string program = prefix.empty() ? ZOK_BINARY : zok_for_another_user();
    pid_t child = ::fork();
    if (child == 0) {
        int in = ::open("/dev/null", O_RDONLY);
        int out = ::open("/dev/null", O_WRONLY);
        int err = ::open(messages.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        if (::chdir(cwd.c_str()) != 0) ::_exit(127);
        for (const char* var : {"ZOK", "ZOKER", "TMP", "TZ"}) ::unsetenv(var);
        std::vector<std::string> words = prefix;
        words.push_back(program);
        words.insert(words.end(), args.begin(), args.end());
        // Points into `words`, which must not grow from here on.
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    return child;
}

int wait_for(pid_t child) {
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Emptied at the start, not at the end, so the files of a finished test stay for inspection. Using
// a name twice in one process wipes the first directory, and "program" is the name plain_path_copy
// uses under /tmp.
std::filesystem::path scratch_directory(const std::string& name) {
    const char* base = std::getenv("TEST_TMPDIR");
    std::filesystem::path dir =
        std::filesystem::path(base != nullptr ? base : "/tmp") / ("zok-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

void write_file(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

void write_file(const std::filesystem::path& path, const std::string& bytes, std::time_t time) {
    // The stream is closed when this returns; setting the time earlier would be undone by the
    // write.
    write_file(path, bytes);
    utimbuf times{time, time};
    ::utime(path.c_str(), &times);
}

// A file that cannot be opened gives an empty string, just like an empty file.
std::string file_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::time_t mtime_of(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) throw std::runtime_error("no file " + path.string());
    return st.st_mtime;
}

// Counts without overlap: "aa" occurs twice in "aaaa". `what` must not be empty, or the search
// would never move on.
std::size_t count_of(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

std::vector<std::string> temporaries_in(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        if (name.starts_with("QZTMP)")) names.push_back(name);
    }
    // The order of a directory listing is unspecified; sorting makes results comparable.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace zok::test
