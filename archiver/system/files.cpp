#include "system/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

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
    struct stat lst {};
    e.is_link_to_directory = ::lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode) && S_ISDIR(st.st_mode);
    return e;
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

void sync_directory_of(const std::string& path) {
    std::string dir = directory_part(path);
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::uint32_t free_space_for_file(const std::string& path) {
    std::uint64_t existing = 0;
    if (auto e = stat_entry(path)) existing = e->size;
    std::string dir = directory_part(path);
    struct statvfs vfs {};
    if (::statvfs(dir.empty() ? "." : dir.c_str(), &vfs) != 0) return 0;
    std::uint64_t fragment = vfs.f_frsize != 0 ? vfs.f_frsize : vfs.f_bsize;
    std::uint64_t rounded = fragment != 0 ? (existing + fragment - 1) / fragment * fragment : existing;
    std::uint64_t total = static_cast<std::uint64_t>(vfs.f_bavail) * fragment + rounded;
    return total > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<std::uint32_t>(total);
}

}  // namespace zok
