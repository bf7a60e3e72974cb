#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "system/files.h"

namespace zok {

// What one name in a directory is, the name itself and never where a link leads.
enum class EntryKind { missing, directory, file, link, other };

struct EntryInfo {
    EntryKind kind = EntryKind::missing;
    std::uint16_t attribute = 0;  // as attributes_of gives them
    std::int64_t mtime = 0;       // seconds since 1970
    int refused = 0;              // missing because the file system refuses the name: the errno
};

// A file system refuses a name it cannot hold (too long, or bytes it does not take) with
// one of these.
bool refuses_name(int error);

// How a path beneath a directory turned out.
enum class Beneath { found, missing, not_directory, link };

// A directory opened once. Everything beneath it is reached relative to it, never through a
// joined path string and never through a symbolic link, so that no link met on the way can
// lead a file outside it. Names given to the member functions are single components unless
// said otherwise.
class DirectoryHandle {
public:
    // The directory `path` names ("" for the current one), following links: the user named it.
    static std::shared_ptr<DirectoryHandle> open(const std::string& path);

    ~DirectoryHandle();
    DirectoryHandle(const DirectoryHandle&) = delete;
    DirectoryHandle& operator=(const DirectoryHandle&) = delete;

    // The directory `relative` ("a/b") names beneath this one; null unless `how` is found.
    // Through openat2 where the kernel has it, else one component at a time.
    std::shared_ptr<DirectoryHandle> open_beneath(std::string_view relative, Beneath& how) const;
    EntryInfo look_up(std::string_view name) const;
    // mkdir with mode 0777 (the umask applies).
    bool make_directory(std::string_view name) const;
    // Read-only on clears every write bit, off sets the owner's; only a regular file changes.
    void set_attributes(std::string_view name, std::uint16_t attribute) const;
    // Creates a new file (O_EXCL) for reading and writing; -1 and errno on failure.
    int create_new(std::string_view name, unsigned mode) const;
    // Moves `from` here to `to` in `target`, replacing a file or link there; 0 or errno.
    int rename(std::string_view from, const DirectoryHandle& target, std::string_view to) const;
    // Renames `from` here to `to` here unless `to` exists; 0 or errno.
    int rename_to_new(std::string_view from, std::string_view to) const;
    // Moves `from` here to `path`, resolved as the user gave it; 0 or errno.
    int rename(std::string_view from, const std::string& path) const;
    void remove(std::string_view name) const;
    // Free bytes for new files on its file system.
    std::uint64_t free_space() const;
    FileIdentity identity() const;
    int fd() const { return fd_; }

private:
    explicit DirectoryHandle(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace zok
