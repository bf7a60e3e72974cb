#include "system/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

namespace zok {
namespace {

std::uint16_t attributes_from(const std::string& name, const struct stat& st) {
    std::uint16_t a = 0;
    if ((st.st_mode & S_IWUSR) == 0) a |= attr::read_only;
    std::string::size_type slash = name.rfind('/');
    std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    if (!base.empty() && base[0] == '.') a |= attr::hidden;
    if (S_ISDIR(st.st_mode))
        a |= attr::directory;
    else if (S_ISREG(st.st_mode))
        a |= attr::archive;
    else
        a |= attr::system;
    return a;
}

}  // namespace

std::string directory_part(const std::string& path) {
    std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::optional<DirEntry> stat_entry(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    DirEntry e;
    std::string::size_type slash = path.rfind('/');
    e.name = slash == std::string::npos ? path : path.substr(slash + 1);
    e.attribute = attributes_from(path, st);
    e.mtime = st.st_mtime;
    e.size = static_cast<std::uint64_t>(st.st_size);
    e.identity = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    struct stat lst {};
    e.is_link_to_directory = ::lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode) && S_ISDIR(st.st_mode);
    return e;
}

std::optional<FileIdentity> identity_of(int fd) {
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

std::uint16_t attributes_of(const std::string& path) {
    auto e = stat_entry(path);
    return e ? e->attribute : 0;
}

std::vector<DirEntry> find_entries(const std::string& path, NameFilter filter, bool ignore_case) {
    std::string dir = directory_part(path);
    std::string pattern = path.substr(dir.size());
    std::vector<DirEntry> found;
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (d == nullptr) return found;
    while (dirent* entry = ::readdir(d)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        if (!filter(pattern, name, ignore_case)) continue;
        if (auto e = stat_entry(dir + name)) found.push_back(std::move(*e));
    }
    ::closedir(d);
    std::sort(found.begin(), found.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return found;
}

DeleteResult delete_file(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? DeleteResult::missing : DeleteResult::failed;
    if (!S_ISLNK(st.st_mode) && (st.st_mode & S_IWUSR) == 0) return DeleteResult::failed;
    if (S_ISDIR(st.st_mode)) return DeleteResult::failed;
    if (::unlink(path.c_str()) != 0) return errno == ENOENT ? DeleteResult::missing : DeleteResult::failed;
    return DeleteResult::deleted;
}

void set_attributes(const std::string& path, std::uint16_t attribute) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    mode_t mode = st.st_mode & 07777;
    mode = (attribute & attr::read_only) != 0 ? mode & ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH) : mode | S_IWUSR;
    ::chmod(path.c_str(), mode);
}

bool make_directory(const std::string& path) { return ::mkdir(path.c_str(), 0777) == 0; }

int rename_file(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

void remove_own_file(std::string& path) {
    if (path.empty()) return;
    ::unlink(path.c_str());
    path.clear();
}

std::string resolve_links(const std::string& path) {
    std::string current = path;
    // As many steps as the system itself follows before it gives up (ELOOP).
    for (int step = 0; step < 40; ++step) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        std::string target(static_cast<std::size_t>(PATH_MAX), '\0');
        ssize_t length = ::readlink(current.c_str(), target.data(), target.size());
        if (length <= 0) return current;
        target.resize(static_cast<std::size_t>(length));
        current = target.front() == '/' ? target : directory_part(current) + target;
    }
    return current;
}

void copy_permissions(int from_fd, int to_fd) {
    struct stat st {};
    if (::fstat(from_fd, &st) == 0) ::fchmod(to_fd, st.st_mode & 07777);
}

void sync_directory_of(const std::string& path) {
    std::string dir = directory_part(path);
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

namespace {

struct Room {
    std::uint64_t free = 0;
    std::uint64_t fragment = 0;
};

Room room_beside(const std::string& path) {
    std::string dir = directory_part(path);
    struct statvfs vfs {};
    if (::statvfs(dir.empty() ? "." : dir.c_str(), &vfs) != 0) return {};
    std::uint64_t fragment = vfs.f_frsize != 0 ? vfs.f_frsize : vfs.f_bsize;
    return {static_cast<std::uint64_t>(vfs.f_bavail) * fragment, fragment};
}

}  // namespace

std::uint32_t free_space_for_file(const std::string& path) {
    std::uint64_t existing = 0;
    if (auto e = stat_entry(path)) existing = e->size;
    Room room = room_beside(path);
    std::uint64_t rounded = room.fragment != 0 ? (existing + room.fragment - 1) / room.fragment * room.fragment : existing;
    std::uint64_t total = room.free + rounded;
    return total > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<std::uint32_t>(total);
}

std::uint64_t free_space_beside(const std::string& path) { return room_beside(path).free; }

}  // namespace zok
