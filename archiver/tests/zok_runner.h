#pragma once
#include <sys/types.h>

#include <csignal>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace zok::test {

// How to start zok: in a directory, with the terminal as its standard input unless told
// otherwise, answering each "[Y/N] " question with the next key string.
struct ZokCall {
    std::vector<std::string> args;
    std::filesystem::path cwd;
    std::map<std::string, std::string> env;  // ZOK, ZOKER, TMP and TZ are unset unless given
    std::vector<std::string> answers;        // typed at the terminal, one per question
    bool stdin_from_data = false;            // standard input is `stdin_data` instead of the terminal
    std::string stdin_data;
    bool no_terminal = false;   // no controlling terminal at all
    int signal_after_text = 0;  // send this signal once `signal_text` shows on stderr
    std::string signal_text;
    int signal_when_blocked = 0;      // send this signal once zok sleeps in `blocked_syscall`
    long blocked_syscall = 0;         // a number from <sys/syscall.h>
    bool stdin_stays_open = false;    // the writing end of `stdin_data` stays open until zok ends
    std::string as_user;              // run zok as this user (the test runs as root)
    bool stderr_on_terminal = false;  // standard error is the terminal (line ends as written), as for a person
    std::string stdout_path;          // standard output goes to this file (/dev/full, say) instead of `out`
    bool stdout_closed = false;       // standard output is a pipe whose reading end is closed
    bool sigpipe_ignored = false;     // SIGPIPE is ignored, as Python's subprocess leaves it; else at its default
};

struct ZokResult {
    int status = -1;
    std::string out;
    std::string err;
};

ZokResult run_zok(const ZokCall& call);

// zok in the background as a script runs it: no terminal, standard input from /dev/null, its
// messages into a file; started through `prefix` when given (setpriv, say).
pid_t start_zok(const std::vector<std::string>& args, const std::filesystem::path& cwd,
                const std::filesystem::path& messages, const std::vector<std::string>& prefix = {});
// The exit status, or 128 + the signal that ended it.
int wait_for(pid_t child);

// A copy of `file` under a path of plain words that every user reaches: for LD_PRELOAD, which
// splits at blanks, and for another user when the checkout is private.
std::string plain_path_copy(const std::string& file);

// A fresh scratch directory under the test temporary directory.
std::filesystem::path scratch_directory(const std::string& name);

void write_file(const std::filesystem::path& path, const std::string& bytes);
// The same, with `time` as the file's modification time.
void write_file(const std::filesystem::path& path, const std::string& bytes, std::time_t time);
std::string file_text(const std::filesystem::path& path);
// The file's modification time; a missing file fails the test.
std::time_t mtime_of(const std::filesystem::path& path);

// How often `what` occurs in `text`, the occurrences not overlapping.
std::size_t count_of(const std::string& text, const std::string& what);

// The archiver's temporary files (names beginning "QZTMP)") in a directory, sorted.
std::vector<std::string> temporaries_in(const std::filesystem::path& dir);

}  // namespace zok::test
