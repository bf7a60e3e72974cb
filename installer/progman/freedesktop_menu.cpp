#include "freedesktop_menu.h"

#include "desktop_entry.h"

#include <desktop/program_start.h>

#include <array>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <spawn.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace inskit {
namespace {

constexpr std::string_view kVendor = "j8-";
constexpr std::array<std::string_view, 3> kIconExtensions = {".png", ".svg", ".xpm"};

std::string FileNamePart(std::string_view text)
{
    std::string part;
    for (char c : text) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        part += plain ? c : '_';
    }
    return part;
}

bool IsRegularFile(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string DirectoryOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Windows took an item's icon from its program; here it is an image of the same
// name beside the program.
std::optional<std::string> IconBeside(const std::string& program)
{
    const std::string dir = DirectoryOf(program);
    std::string stem = program.substr(program.rfind('/') + 1);
    stem = stem.substr(0, stem.rfind('.'));
    DIR* handle = opendir(dir.c_str());
    if (handle == nullptr)
        return std::nullopt;
    std::optional<std::string> icon;
    while (const dirent* entry = readdir(handle)) {
        const std::string name = entry->d_name;
        for (std::string_view extension : kIconExtensions) {
            const std::string wanted = stem + std::string(extension);
            if (strcasecmp(name.c_str(), wanted.c_str()) == 0 && (!icon || name < *icon))
                icon = name;
        }
    }
    closedir(handle);
    if (!icon)
        return std::nullopt;
    return (dir == "/" ? "" : dir) + "/" + *icon;
}

// An item's command line: a whole line naming a file is the program alone (its
// path may hold blanks); otherwise it is read as WinExec reads it.
std::optional<std::vector<std::string>> CommandOf(const std::string& commandLine)
{
    if (IsRegularFile(commandLine))
        return std::vector<std::string>{commandLine};
    desktop::ResolvedCommand resolved = desktop::ResolveCommand(commandLine);
    if (resolved.error != desktop::kStartSucceeded)
        return std::nullopt;
    std::vector<std::string> command{resolved.program};
    command.insert(command.end(), resolved.arguments.begin(), resolved.arguments.end());
    return command;
}

bool WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out.flush());
}

bool Run(std::vector<std::string> arguments)
{
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A scratch directory for the files handed to the tool, removed with its files.
class ScratchDirectory {
public:
    ScratchDirectory()
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/inskit-XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr)
            path_ = pattern;
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    ~ScratchDirectory()
    {
        for (const std::string& file : files_)
            unlink(file.c_str());
        if (!path_.empty())
            rmdir(path_.c_str());
    }
    bool Valid() const { return !path_.empty(); }
    std::string Add(const std::string& name)
    {
        files_.push_back(path_ + "/" + name);
        return files_.back();
    }

private:
    std::string path_;
    std::vector<std::string> files_;
};

}  // namespace

std::string FreedesktopMenu::FindTool()
{
    const char* path = std::getenv("PATH");
    std::string_view dirs = path != nullptr ? path : "";
    while (!dirs.empty()) {
        const std::size_t colon = dirs.find(':');
        const std::string dir(dirs.substr(0, colon));
        const std::string candidate = (dir.empty() ? "." : dir) + "/xdg-desktop-menu";
        if (IsRegularFile(candidate) && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        if (colon == std::string_view::npos)
            break;
        dirs.remove_prefix(colon + 1);
    }
    return {};
}

FreedesktopMenu::FreedesktopMenu(std::string tool) : tool_(std::move(tool)) {}

// The submenu appears with its first item.
bool FreedesktopMenu::CreateGroup(const std::string& name)
{
    groups_.insert(name);
    return true;
}

bool FreedesktopMenu::ShowGroup(const std::string& name)
{
    return groups_.contains(name);
}

bool FreedesktopMenu::AddItem(const std::string& group, const std::string& commandLine,
                              const std::string& title)
{
    const auto command = CommandOf(commandLine);
    if (!command || !groups_.contains(group))
        return false;
    const std::string& program = command->front();
    DesktopEntry entry;
    entry.name = title.empty() ? program.substr(program.rfind('/') + 1) : title;
    entry.command = *command;
    if (program.find('/') != std::string::npos) {
        entry.workingDirectory = DirectoryOf(program);
        entry.icon = IconBeside(program);
    }

    ScratchDirectory scratch;
    if (!scratch.Valid())
        return false;
    const std::string groupFile = std::string(kVendor) + FileNamePart(group);
    const std::string directoryFile = scratch.Add(groupFile + ".directory");
    const std::string itemFile = scratch.Add(groupFile + "-" + FileNamePart(entry.name) + ".desktop");
    return WriteFile(directoryFile, DirectoryEntryText(group)) &&
           WriteFile(itemFile, ApplicationEntryText(entry)) &&
           Run({tool_, "install", "--mode", "user", directoryFile, itemFile});
}

}  // namespace inskit
