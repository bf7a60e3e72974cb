#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zok {

// DOS attribute bits as the archive stores them.
namespace attr {
inline constexpr std::uint16_t read_only = 0x01;
inline constexpr std::uint16_t hidden = 0x02;
inline constexpr std::uint16_t system = 0x04;
inline constexpr std::uint16_t directory = 0x10;
inline constexpr std::uint16_t archive = 0x20;
}  // namespace attr

// Tells whether two names lead to the same file.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};
std::optional<FileIdentity> identity_of(int fd);

// What tells that a file was changed or replaced: the same version is the same content.
struct FileVersion {
    FileIdentity identity;
    std::uint64_t size = 0;
    std::int64_t mtime_nanoseconds = 0;
    bool operator==(const FileVersion&) const = default;
};
std::optional<FileVersion> version_of(int fd);
std::optional<FileVersion> version_of(const std::string& path);

struct DirEntry {
    std::string name;
    std::uint16_t attribute = 0;
    std::int64_t mtime = 0;  // seconds since 1970
    std::uint64_t size = 0;
    bool is_link_to_directory = false;
    FileIdentity identity;
    std::int64_t mtime_nanoseconds = 0;

    FileVersion version() const { return {identity, size, mtime_nanoseconds}; }
};

// Matches a name against the name part of a search path; supplied by the caller so that the
// archiver's own wildcard rules decide.
using NameFilter = bool (*)(const std::string& pattern, const std::string& name, bool ignore_case);

// What a search met but could not read: the directory itself (its path ends in "/"), or an
// entry whose kind cannot be told (a link that leads nowhere). `error` is the errno.
struct UnreadableEntry {
    std::string path;
    int error = 0;
};

// The entries of one directory whose names the filter accepts, sorted by name (byte order);
// "." and ".." are never reported. `path` is "dir/pattern" or "pattern". A directory that is
// not there holds nothing; one that cannot be read, and entries that cannot be, go to
// `unreadable` when given.
std::vector<DirEntry> find_entries(const std::string& path, NameFilter filter, bool ignore_case,
                                   std::vector<UnreadableEntry>* unreadable = nullptr);

std::optional<DirEntry> stat_entry(const std::string& path);
// The attributes of an entry named `name` whose st_mode is `mode`.
std::uint16_t attributes_from_mode(const std::string& name, unsigned mode);
// `mode` with the permission bits that `attribute` asks for: read-only on clears every write
// bit, off sets the owner's. The other bits have nothing to set.
unsigned mode_with_attribute(unsigned mode, std::uint16_t attribute);
std::uint16_t attributes_of(const std::string& path);

// Deleting a read-only file fails, as on DOS.
enum class DeleteResult { deleted, missing, failed };
DeleteResult delete_file(const std::string& path);

// The file a chain of symbolic links ends at (the path itself when it is no link); it
// need not exist.
std::string resolve_links(const std::string& path);
// The archiver's own temporary files all begin so; no run collects or keeps them.
inline constexpr std::string_view temporary_prefix = "QZTMP)";
// Gives the new file the permission bits of the file it replaces.
void copy_permissions(int from_fd, int to_fd);
// Forces a directory entry change (rename, create) to the disk.
void sync_directory_of(const std::string& path);

// Free bytes for a new file in the directory of `path`, unbounded.
std::uint64_t free_space_beside(const std::string& path);

bool make_directory(const std::string& path);

std::string directory_part(const std::string& path);  // up to and including the last '/'

}  // namespace zok
