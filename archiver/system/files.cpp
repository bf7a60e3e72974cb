/*
 * Asks the system about paths and descriptors and turns the answers into attribute bits,
 * identities and versions, next to a few small operations on files and directories. A listing
 * splits its path into directory and pattern, filters the names and looks up each match; lookups
 * by path and by descriptor share the same conversion, so one file compares equal either way.
 * Lookups of entries and versions follow links, while deleting and resolving examine the name
 * itself. Failures come back as empty, zero or false results or are passed over, and no state is
 * kept between calls.
 */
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

std::uint16_t attributes_from(const std::string& name, const struct stat& info) {
    return attributes_from_mode(name, info.st_mode);
}

// An inode number is unique only within its device, so the identity holds both. The time is one
// count of nanoseconds, widened to 64 bits before multiplying: 5 s and 7 ns give 5000000007.
FileVersion version_from(const struct stat& info) {
    return {{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)},
            static_cast<std::uint64_t>(info.st_size),
            std::int64_t{info.st_mtim.tv_sec} * 1'000'000'000 + info.st_mtim.tv_nsec};
}

}  // namespace

// Only the owner's write bit decides read_only, and only the last component decides hidden: "a/.b"
// is hidden, ".a/b" is not. A regular ".b" with mode 0444 gets read_only, hidden and archive.
std::uint16_t attributes_from_mode(const std::string& name, unsigned mode) {
    std::uint16_t attributes = 0;
    if ((mode & S_IWUSR) == 0) attributes |= attr::read_only;
    std::string::size_type slash = name.rfind('/');
    std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    if (!base.empty() && base[0] == '.') attributes |= attr::hidden;
    if (S_ISDIR(mode))
        attributes |= attr::directory;
    else if (S_ISREG(mode))
        attributes |= attr::archive;
    else
        attributes |= attr::system;
    return attributes;
}

unsigned mode_with_attribute(unsigned mode, std::uint16_t attribute) {
    // Drops the file type that st_mode carries and keeps the permission, set-id and sticky bits.
    // Then 0664 becomes 0444 with read_only, and 0444 becomes 0644 without it; write bits of group
    // and others do not come back.
    mode &= 07777;
    constexpr unsigned every_write_bit = S_IWUSR | S_IWGRP | S_IWOTH;
    return (attribute & attr::read_only) != 0 ? mode & ~every_write_bit : mode | S_IWUSR;
}

// The slash stays, so that this part plus a name is a path again: "a/b" gives "a/", "/b" gives
// "/", and "b" gives an empty string, which callers replace with "." where a directory must be
// opened.
std::string directory_part(const std::string& path) {
    std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Size, time and identity are those of a link's target, while the name and the hidden bit come
// from the path as given. A link that leads nowhere gives nullopt, with errno left for
// find_entries to read.
std::optional<DirEntry> stat_entry(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    DirEntry entry;
    std::string::size_type slash = path.rfind('/');
    entry.name = slash == std::string::npos ? path : path.substr(slash + 1);
    entry.attribute = attributes_from(path, info);
    entry.mtime = info.st_mtime;
    FileVersion version = version_from(info);
    entry.size = version.size;
    entry.identity = version.identity;
    entry.mtime_nanoseconds = version.mtime_nanoseconds;
    // stat has already followed the link, so only a second look with lstat can tell that there was
    // one.
    struct stat link_info {};
    entry.is_link_to_directory =
        ::lstat(path.c_str(), &link_info) == 0 && S_ISLNK(link_info.st_mode) && S_ISDIR(info.st_mode);
    return entry;
}

std::optional<FileIdentity> identity_of(int fd) {
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0) return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

std::optional<FileVersion> version_of(int fd) {
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0) return std::nullopt;
    return version_from(info);
}

std::optional<FileVersion> version_of(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return version_from(info);
}

std::uint16_t attributes_of(const std::string& path) {
    auto entry = stat_entry(path);
    return entry ? entry->attribute : 0;
}

std::vector<DirEntry> find_entries(const std::string& path, NameFilter filter, bool ignore_case,
                                   std::vector<UnreadableEntry>* unreadable) {
    std::string dir = directory_part(path);
    std::string pattern = path.substr(dir.size());
    std::vector<DirEntry> found;
    DIR* listing = ::opendir(dir.empty() ? "." : dir.c_str());
    if (listing == nullptr) {
        // A directory that does not exist simply has no matches; one that exists but cannot be
        // opened is reported.
        if (unreadable != nullptr && errno != ENOENT && errno != ENOTDIR)
            unreadable->push_back({dir.empty() ? "./" : dir, errno});
        return found;
    }
    while (dirent* entry = ::readdir(listing)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        if (!filter(pattern, name, ignore_case)) continue;
        if (auto found_entry = stat_entry(dir + name)) {
            found.push_back(std::move(*found_entry));
            continue;
        }
        // An entry gone since the listing is no longer there; a link that leads nowhere is.
        int error = errno;
        // errno was saved above because this lstat may overwrite it. The lstat runs only for
        // ENOENT, where success means that the name is still there as a link.
        struct stat link {};
        if (unreadable != nullptr && (error != ENOENT || ::lstat((dir + name).c_str(), &link) == 0))
            unreadable->push_back({dir + name, error});
    }
    ::closedir(listing);
    // readdir gives names in no fixed order; sorting by byte value makes the result repeatable.
    std::sort(found.begin(), found.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return found;
}

DeleteResult delete_file(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT ? DeleteResult::missing : DeleteResult::failed;
    // unlink asks for write permission on the directory, not on the file, so a read-only file has
    // to be refused here. A link is exempt, as its own mode does not protect it.
    if (!S_ISLNK(info.st_mode) && (info.st_mode & S_IWUSR) == 0) return DeleteResult::failed;
    if (S_ISDIR(info.st_mode)) return DeleteResult::failed;
    // ENOENT here means that the file went away after the lstat, which counts as missing too.
    if (::unlink(path.c_str()) != 0) return errno == ENOENT ? DeleteResult::missing : DeleteResult::failed;
    return DeleteResult::deleted;
}

bool make_directory(const std::string& path) { return ::mkdir(path.c_str(), 0777) == 0; }

// Follows links in the last component only. The first name that is no link, or does not exist, is
// the result, so a link that leads nowhere gives the path where its target would be created.
std::string resolve_links(const std::string& path) {
    std::string current = path;
    // As many steps as the system itself follows before it gives up (ELOOP).
    for (int step = 0; step < 40; ++step) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
        std::string target(static_cast<std::size_t>(PATH_MAX), '\0');
        ssize_t length = ::readlink(current.c_str(), target.data(), target.size());
        if (length <= 0) return current;
        // readlink writes no terminating zero, so its length is what ends the text; the check
        // above ensures there is a first character to test.
        target.resize(static_cast<std::size_t>(length));
        // A relative target counts from the link's own directory: "d/l" leading to "x" gives
        // "d/x", while "/x" replaces the whole path.
        current = target.front() == '/' ? target : directory_part(current) + target;
    }
    return current;
}

void copy_permissions(int from_fd, int to_fd) {
    struct stat info {};
    // fchmod ignores the umask, so the target gets exactly these bits.
    if (::fstat(from_fd, &info) == 0) ::fchmod(to_fd, info.st_mode & 07777);
}

// A created or renamed name is an entry in its directory, and syncing the file alone need not make
// that entry last.
void sync_directory_of(const std::string& path) {
    std::string dir = directory_part(path);
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The directory is asked, so the file itself need not exist yet. A failed query gives 0, the same
// as a full file system.
std::uint64_t free_space_beside(const std::string& path) {
    std::string dir = directory_part(path);
    struct statvfs vfs {};
    if (::statvfs(dir.empty() ? "." : dir.c_str(), &vfs) != 0) return 0;
    std::uint64_t fragment = vfs.f_frsize != 0 ? vfs.f_frsize : vfs.f_bsize;
    return static_cast<std::uint64_t>(vfs.f_bavail) * fragment;
}

}  // namespace zok
