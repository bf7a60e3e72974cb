/*
 * Turns a DOS-style command line into a running program and reports failures as WinExec codes.
 * ResolveCommand picks the program: the Notepad and Write names become the desktop's opener,
 * another bare name is left to the PATH search, and a name with a slash is looked up in its
 * directory ignoring case. SpawnStarter spawns the result and offers the pid to the watcher; a pid
 * not taken stays in children_ until a later Start collects it.
 */
#include "program_start.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <strings.h>
#include <sys/wait.h>
#include <utility>

extern char** environ;

namespace desktop {
namespace {

constexpr std::array<std::pair<int, unsigned>, 6> kErrnoCodes = {{
    {ENOENT, kStartFileNotFound},
    {ENOTDIR, kStartPathNotFound},
    {EACCES, kStartBadExe},
    {ENOEXEC, kStartBadExe},
    {ENOMEM, kStartOutOfMemory},
    {EAGAIN, kStartOutOfMemory},
}};

// Notepad and Write stand for the desktop's own opener.
constexpr std::array<std::string_view, 2> kOpenerPrograms = {"notepad.exe", "write.exe"};
constexpr std::string_view kOpener = "xdg-open";

// Splits at blanks and tabs. Quotes have no meaning here and stay part of the words.
std::vector<std::string> SplitWords(std::string_view line) {
    std::vector<std::string> words;
    std::size_t pos = 0;
    while (pos < line.size()) {
        const std::size_t start = line.find_first_not_of(" \t", pos);
        if (start == std::string_view::npos) break;
        // The last word may have no blank behind it; npos is then cut to the line's length.
        const std::size_t end = std::min(line.find_first_of(" \t", start), line.size());
        words.emplace_back(line.substr(start, end - start));
        pos = end;
    }
    return words;
}

// Notepad and Write took their whole command tail as the file's name, blanks and all.
std::vector<std::string> FileOf(std::string_view commandLine) {
    const std::size_t start = commandLine.find_first_not_of(" \t");
    // Skips the program word: for "write.exe  My file.txt " the tail starts at the M, and the end
    // found below drops the last blank, which leaves "My file.txt". A line without a tail gives
    // npos and an empty list.
    const std::size_t tail = commandLine.find_first_not_of(" \t", commandLine.find_first_of(" \t", start));
    if (tail == std::string_view::npos) return {};
    const std::size_t end = commandLine.find_last_not_of(" \t");
    return {std::string(commandLine.substr(tail, end + 1 - tail))};
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// Finds `name` in `dir` ignoring case; an exact match wins, otherwise the first by byte order.
ResolvedCommand FindInDirectory(const std::string& dir, const std::string& name) {
    ResolvedCommand result;
    DIR* handle = opendir(dir.c_str());
    if (handle == nullptr) {
        // ENOENT here means that the directory is missing, so it becomes path not found and not
        // the table's file not found.
        result.error = errno == ENOENT ? kStartPathNotFound : StartErrorOf(errno);
        return result;
    }
    // The name as given ranks before the one with .EXE: for "cal", a file "CAL" is taken even if
    // "cal.EXE" exists.
    const std::array<std::string, 2> wanted = {name, name + ".EXE"};
    std::array<std::vector<std::string>, 2> matches;
    while (const dirent* entry = readdir(handle)) {
        const std::string_view entryName = entry->d_name;
        if (entryName == "." || entryName == "..") continue;
        for (std::size_t i = 0; i < wanted.size(); ++i)
            if (SameIgnoringCase(entryName, wanted[i])) matches[i].emplace_back(entryName);
    }
    closedir(handle);
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        auto& found = matches[i];
        if (found.empty()) continue;
        std::sort(found.begin(), found.end());
        const auto exact = std::find(found.begin(), found.end(), wanted[i]);
        // The root directory adds no prefix, which gives "/cal" and not "//cal".
        result.program = (dir == "/" ? "" : dir) + "/" + (exact != found.end() ? *exact : found.front());
        return result;
    }
    result.error = kStartFileNotFound;
    return result;
}

}  // namespace

unsigned StartErrorOf(int errnoValue) {
    for (const auto& [value, code] : kErrnoCodes)
        if (value == errnoValue) return code;
    return kStartUnknownError;
}

ResolvedCommand ResolveCommand(std::string_view commandLine) {
    std::vector<std::string> words = SplitWords(commandLine);
    if (words.empty()) return {kStartFileNotFound, {}, false, {}};
    const std::string first = words.front();
    words.erase(words.begin());
    const std::size_t slash = first.rfind('/');
    const std::string name = slash == std::string::npos ? first : first.substr(slash + 1);
    for (std::string_view opener : kOpenerPrograms)
        if (SameIgnoringCase(name, opener)) return {kStartSucceeded, std::string(kOpener), true, FileOf(commandLine)};
    // Success means only that the search is left to posix_spawnp; a missing program shows up there
    // as a spawn error.
    if (slash == std::string::npos) return {kStartSucceeded, first, true, words};
    if (name.empty()) return {kStartFileNotFound, {}, false, {}};
    // "/opt/cal" is cut into "/opt" and "cal". For "/cal" the part before the slash is empty, so
    // the root is named outright.
    ResolvedCommand found = FindInDirectory(slash == 0 ? "/" : first.substr(0, slash), name);
    found.arguments = words;
    return found;
}

unsigned SpawnStarter::Start(std::string_view commandLine) {
    ReapFinished();
    ResolvedCommand command = ResolveCommand(commandLine);
    if (command.error != kStartSucceeded) return command.error;

    // The pointers lead into the strings of command, which must stay unchanged until the spawn is
    // done.
    std::vector<char*> argv;
    argv.push_back(command.program.data());
    for (std::string& argument : command.arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    // The program finds end of file on its standard input and cannot take ours.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawnattr_init(&attributes);
    // Its own session, so that the started program outlives us and our terminal.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t pid = 0;
    // Both calls return the error number instead of setting errno.
    const int error = command.searchPath ? posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ)
                                         : posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) return StartErrorOf(error);
    if (!watcher_ || !watcher_(pid)) children_.push_back(pid);
    return kStartSucceeded;
}

// Started programs are never waited for; their exit status is collected here so
// that none is left as a zombie.
void SpawnStarter::ReapFinished() {
    std::erase_if(children_, [](pid_t pid) {
        int status = 0;
        // 0 means still running and keeps the pid. The pid itself (ended) or -1 (nothing to wait
        // for) removes it.
        return waitpid(pid, &status, WNOHANG) != 0;
    });
}

}  // namespace desktop
