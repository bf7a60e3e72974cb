#include "freedesktop_menu.h"

#include "desktop_entry.h"
#include "group_icon.h"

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
constexpr std::string_view kIconTool = "xdg-icon-resource";

// Programs of the package that the desktop knows by name: the icon their item
// shows, and the window class that ties their windows to the item. Their image
// beside the program is installed under that icon name.
struct KnownProgram {
    std::string_view file;
    std::string_view icon;
    std::string_view windowClass;
};
constexpr KnownProgram kKnownPrograms[] = {{"ALRM.EXE", "alrm", "alrm"}};

std::string FileNamePart(std::string_view text) {
    std::string part;
    for (char c : text) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        part += plain ? c : '_';
    }
    return part;
}

// Also the name of the group's icon.
std::string GroupFileName(const std::string& group) { return std::string(kVendor) + FileNamePart(group); }

bool IsRegularFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string FindInPath(std::string_view program) {
    const char* path = std::getenv("PATH");
    std::string_view dirs = path != nullptr ? path : "";
    while (!dirs.empty()) {
        const std::size_t colon = dirs.find(':');
        const std::string dir(dirs.substr(0, colon));
        const std::string candidate = (dir.empty() ? "." : dir) + "/" + std::string(program);
        if (IsRegularFile(candidate) && access(candidate.c_str(), X_OK) == 0) return candidate;
        if (colon == std::string_view::npos) break;
        dirs.remove_prefix(colon + 1);
    }
    return {};
}

const KnownProgram* KnownProgramOf(const std::string& program) {
    const std::string name = program.substr(program.rfind('/') + 1);
    for (const KnownProgram& known : kKnownPrograms)
        if (strcasecmp(name.c_str(), std::string(known.file).c_str()) == 0) return &known;
    return nullptr;
}

// The width of a PNG image, from its header; 0 when it is none.
int PngSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::array<unsigned char, 24> header{};
    if (!in.read(reinterpret_cast<char*>(header.data()), header.size()) || header[1] != 'P' || header[2] != 'N' ||
        header[3] != 'G')
        return 0;
    const unsigned width = header[16] << 24u | header[17] << 16u | header[18] << 8u | header[19];
    return width <= 1024 ? static_cast<int>(width) : 0;
}

std::string DirectoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Windows took an item's icon from its program; here it is an image of the same
// name beside the program.
std::optional<std::string> IconBeside(const std::string& program) {
    const std::string dir = DirectoryOf(program);
    std::string stem = program.substr(program.rfind('/') + 1);
    stem = stem.substr(0, stem.rfind('.'));
    DIR* handle = opendir(dir.c_str());
    if (handle == nullptr) return std::nullopt;
    std::optional<std::string> icon;
    while (const dirent* entry = readdir(handle)) {
        const std::string name = entry->d_name;
        for (std::string_view extension : kIconExtensions) {
            const std::string wanted = stem + std::string(extension);
            if (strcasecmp(name.c_str(), wanted.c_str()) == 0 && (!icon || name < *icon)) icon = name;
        }
    }
    closedir(handle);
    if (!icon) return std::nullopt;
    return (dir == "/" ? "" : dir) + "/" + *icon;
}

// An item's command line: a whole line naming a file is the program alone (its
// path may hold blanks); otherwise it is read as WinExec reads it.
std::optional<std::vector<std::string>> CommandOf(const std::string& commandLine) {
    if (IsRegularFile(commandLine)) return std::vector<std::string>{commandLine};
    desktop::ResolvedCommand resolved = desktop::ResolveCommand(commandLine);
    if (resolved.error != desktop::kStartSucceeded) return std::nullopt;
    std::vector<std::string> command{resolved.program};
    command.insert(command.end(), resolved.arguments.begin(), resolved.arguments.end());
    return command;
}

bool WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out.flush());
}

bool CopyFile(const std::string& from, const std::string& to) {
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    out << in.rdbuf();
    return in && static_cast<bool>(out.flush());
}

bool Run(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A scratch directory for the files handed to the tool, removed with its files.
class ScratchDirectory {
public:
    ScratchDirectory() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/inskit-XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    ~ScratchDirectory() {
        for (const std::string& file : files_) unlink(file.c_str());
        if (!path_.empty()) rmdir(path_.c_str());
    }
    bool Valid() const { return !path_.empty(); }
    std::string Add(const std::string& name) {
        files_.push_back(path_ + "/" + name);
        return files_.back();
    }

private:
    std::string path_;
    std::vector<std::string> files_;
};

}  // namespace

std::string FreedesktopMenu::FindTool() { return FindInPath("xdg-desktop-menu"); }

FreedesktopMenu::FreedesktopMenu(std::string tool) : tool_(std::move(tool)), iconTool_(FindInPath(kIconTool)) {}

// Icons are a nicety: without the tool, or when it fails, the items still work.
void FreedesktopMenu::InstallIcon(const std::string& image, int size, const std::string& name) const {
    if (!iconTool_.empty() && size > 0)
        Run({iconTool_, "install", "--mode", "user", "--novendor", "--size", std::to_string(size), image, name});
}

// The submenu appears with its first item; its icon is there before.
bool FreedesktopMenu::CreateGroup(const std::string& name) {
    groups_.insert(name);
    ScratchDirectory scratch;
    const std::string icon = scratch.Add(GroupFileName(name) + ".xpm");
    if (scratch.Valid() && WriteFile(icon, GroupIconXpm())) InstallIcon(icon, kGroupIconSize, GroupFileName(name));
    return true;
}

bool FreedesktopMenu::ShowGroup(const std::string& name) { return groups_.contains(name); }

bool FreedesktopMenu::AddItem(const std::string& group, const std::string& commandLine, const std::string& title) {
    const auto command = CommandOf(commandLine);
    if (!command || !groups_.contains(group)) return false;
    const std::string& program = command->front();
    DesktopEntry entry;
    entry.name = title.empty() ? program.substr(program.rfind('/') + 1) : title;
    entry.command = *command;
    if (program.find('/') != std::string::npos) {
        entry.workingDirectory = DirectoryOf(program);
        entry.icon = IconBeside(program);
    }
    ScratchDirectory scratch;
    if (!scratch.Valid()) return false;
    // The icon tool takes only lower-case extensions.
    if (const KnownProgram* known = KnownProgramOf(program)) {
        const std::string image = scratch.Add(std::string(known->icon) + ".png");
        if (entry.icon && PngSize(*entry.icon) > 0 && CopyFile(*entry.icon, image))
            InstallIcon(image, PngSize(image), std::string(known->icon));
        entry.icon = std::string(known->icon);
        entry.windowClass = known->windowClass;
    }
    const std::string groupFile = GroupFileName(group);
    const std::string directoryFile = scratch.Add(groupFile + ".directory");
    const std::string itemFile = scratch.Add(groupFile + "-" + FileNamePart(entry.name) + ".desktop");
    return WriteFile(directoryFile, DirectoryEntryText(group, groupFile)) &&
           WriteFile(itemFile, ApplicationEntryText(entry)) &&
           Run({tool_, "install", "--mode", "user", directoryFile, itemFile});
}

}  // namespace inskit
