#include "freedesktop_menu.h"

#include "../platform/xdg_directories.h"
#include "../sequence/paths.h"
#include "../sequence/system_reason.h"
#include "../sequence/utf16.h"
#include "desktop_entry.h"
#include "group_icon.h"
#include "progman_texts.h"

#include <desktop/program_start.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <strings.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace inskit {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kVendor = "j8-";
constexpr std::array<std::string_view, 3> kIconExtensions = {".png", ".svg", ".xpm"};
constexpr std::string_view kMenuHead =
    "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
    "    \"http://www.freedesktop.org/standards/menu-spec/menu-1.0.dtd\">\n"
    "<Menu>\n    <Name>Applications</Name>\n    <Menu>\n";
constexpr std::string_view kFilenameOpen = "<Filename>";
constexpr std::string_view kFilenameClose = "</Filename>";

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

// Also the name of the group's icon and of its submenu.
std::string GroupFileName(const std::string& group) { return std::string(kVendor) + FileNamePart(group); }

std::string ApplicationsDir() { return DataHome() + "/applications/"; }
std::string DirectoriesDir() { return DataHome() + "/desktop-directories/"; }
std::string MenuFile(const std::string& groupFile) {
    return ConfigHome() + "/menus/applications-merged/user-" + groupFile + ".menu";
}
std::string IconFile(int size, std::string_view name, std::string_view extension) {
    const std::string pixels = std::to_string(size);
    return DataHome() + "/icons/hicolor/" + pixels + "x" + pixels + "/apps/" + std::string(name) +
           std::string(extension);
}

bool IsRegularFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

const KnownProgram* KnownProgramOf(const std::string& program) {
    const std::string name = program.substr(program.rfind('/') + 1);
    for (const KnownProgram& known : kKnownPrograms)
        if (strcasecmp(name.c_str(), std::string(known.file).c_str()) == 0) return &known;
    return nullptr;
}

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The width of a PNG image, from its header; 0 when it is none.
int PngSize(const std::string& image) {
    if (image.size() < 24 || image.compare(1, 3, "PNG") != 0) return 0;
    unsigned width = 0;
    for (std::size_t i = 16; i < 20; ++i) width = width << 8 | static_cast<unsigned char>(image[i]);
    return width <= 1024 ? static_cast<int>(width) : 0;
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

// The entries an earlier installation put into the group's submenu.
std::vector<std::string> EntriesOfMenu(const std::string& menu) {
    std::vector<std::string> entries;
    for (std::size_t at = menu.find(kFilenameOpen); at != std::string::npos; at = menu.find(kFilenameOpen, at)) {
        at += kFilenameOpen.size();
        const std::size_t end = menu.find(kFilenameClose, at);
        if (end == std::string::npos) break;
        entries.push_back(menu.substr(at, end - at));
    }
    return entries;
}

// Names are made of letters, digits, '-', '_' and '.': nothing to escape.
std::string MenuText(const std::string& groupFile, const std::vector<std::string>& entries) {
    std::string text = std::string(kMenuHead) + "        <Name>" + groupFile + "</Name>\n        <Directory>" +
                       groupFile + ".directory</Directory>\n        <Include>\n";
    for (const std::string& entry : entries)
        text += "            " + std::string(kFilenameOpen) + entry + std::string(kFilenameClose) + "\n";
    return text + "        </Include>\n    </Menu>\n</Menu>\n";
}

// Written beside the file and renamed over it: a reader never meets half a file.
// Answers 0 or the system's error number.
int WriteWhole(const std::string& path, const std::string& text) {
    std::error_code error;
    fs::create_directories(DirectoryOf(path), error);
    if (error) return error.value();
    std::string temporary = path + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) return errno;
    int reason = 0;
    for (std::size_t done = 0; done < text.size() && reason == 0;) {
        const ssize_t written = write(fd, text.data() + done, text.size() - done);
        if (written > 0)
            done += static_cast<std::size_t>(written);
        else if (written == 0)
            reason = ENOSPC;
        else if (errno != EINTR)
            reason = errno;
    }
    if (reason == 0 && (fchmod(fd, 0644) != 0 || fsync(fd) != 0)) reason = errno;
    if (close(fd) != 0 && reason == 0) reason = errno;
    if (reason == 0 && rename(temporary.c_str(), path.c_str()) != 0) reason = errno;
    if (reason != 0) unlink(temporary.c_str());
    return reason;
}

}  // namespace

bool FreedesktopMenu::Write(const std::string& path, const std::string& text) {
    const int reason = WriteWhole(path, text);
    if (reason == 0) return true;
    boxes_.Show(
        Utf16Of(path) + std::u16string(kMenuNotWritten) + SystemReason(reason) + std::u16string(kMenuNotWrittenSuffix),
        std::nullopt, kMenuErrorStyle);
    return false;
}

// The submenu appears with its first item; its icon and directory entry are there before.
bool FreedesktopMenu::CreateGroup(const std::string& name) {
    const std::string groupFile = GroupFileName(name);
    if (!Write(IconFile(kGroupIconSize, groupFile, ".xpm"), GroupIconXpm()) ||
        !Write(DirectoriesDir() + groupFile + ".directory", DirectoryEntryText(name, groupFile)))
        return false;
    groups_[name] = EntriesOfMenu(ReadWhole(MenuFile(groupFile)));
    return true;
}

bool FreedesktopMenu::ShowGroup(const std::string& name) { return groups_.contains(name); }

bool FreedesktopMenu::AddItem(const std::string& group, const std::string& commandLine, const std::string& title) {
    const auto command = CommandOf(commandLine);
    const auto found = groups_.find(group);
    if (!command || found == groups_.end()) return false;
    const std::string& program = command->front();
    DesktopEntry entry;
    entry.name = title.empty() ? program.substr(program.rfind('/') + 1) : title;
    entry.command = *command;
    if (program.find('/') != std::string::npos) {
        entry.workingDirectory = DirectoryOf(program);
        entry.icon = IconBeside(program);
    }
    // An icon is a nicety: the item works without it.
    if (const KnownProgram* known = KnownProgramOf(program)) {
        const std::string image = entry.icon ? ReadWhole(*entry.icon) : std::string();
        if (const int size = PngSize(image); size > 0) Write(IconFile(size, known->icon, ".png"), image);
        entry.icon = std::string(known->icon);
        entry.windowClass = known->windowClass;
    }
    const std::string groupFile = GroupFileName(group);
    // A program without an image of its own shows the package's, its group's icon.
    if (!entry.icon) entry.icon = groupFile;
    const std::string itemFile = groupFile + "-" + FileNamePart(entry.name) + ".desktop";
    std::vector<std::string>& entries = found->second;
    if (std::find(entries.begin(), entries.end(), itemFile) == entries.end()) entries.push_back(itemFile);
    return Write(ApplicationsDir() + itemFile, ApplicationEntryText(entry)) &&
           Write(MenuFile(groupFile), MenuText(groupFile, entries));
}

}  // namespace inskit
