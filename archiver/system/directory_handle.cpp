/*
 * Holds directories open as descriptors and does each later step on a name relative to such a
 * descriptor, so renaming or replacing the directory's path meanwhile does not redirect the work.
 * A path the user gave is opened with links followed; from there, descending refuses links, first
 * with one openat2 call and, where that is unavailable or reports a miss, with a walk of one
 * openat per component. Both ways yield a bare descriptor that a new handle owns until its
 * destructor. A flag shared by the whole process remembers that openat2 does not work, so later
 * descents go straight to the walk.
 */
#include "system/directory_handle.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace zok {
namespace {

constexpr int directory_flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// Kernels before 5.6 (and some sandboxes) lack openat2: the walk then goes one component at
// a time.
std::atomic<bool> openat2_missing{false};

// Opening a link with O_DIRECTORY and O_NOFOLLOW may fail with ENOTDIR as well as ELOOP, so the
// name itself is examined before not_directory is reported. An error without a value of its own,
// such as EACCES on a real directory, comes out as missing.
Beneath classify_failure(int dir_fd, const std::string& name, int error) {
    if (error == ELOOP || error == EXDEV) return Beneath::link;
    if (error == ENOENT) return Beneath::missing;
    struct stat info {};
    if (::fstatat(dir_fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode)) return Beneath::link;
    return error == ENOTDIR ? Beneath::not_directory : Beneath::missing;
}

// Returns a descriptor, or -1 with the reason in `how`, or -2 with `how` untouched to ask for the
// walk.
int open_with_openat2(int dir_fd, const std::string& relative, Beneath& how) {
    open_how request{};
    request.flags = directory_flags;
    request.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    for (;;) {
        long fd = ::syscall(SYS_openat2, dir_fd, relative.c_str(), &request, sizeof request);
        if (fd >= 0) {
            how = Beneath::found;
            return static_cast<int>(fd);
        }
        // The kernel answers EAGAIN when a rename or mount meanwhile keeps it from proving that a
        // ".." stayed beneath; trying again is the expected response.
        if (errno == EINTR || errno == EAGAIN) continue;
        if (errno == ENOSYS || errno == EPERM || errno == E2BIG) {
            openat2_missing = true;
            return -2;
        }
        // Which component failed is not told: the walk finds out.
        how = errno == ELOOP || errno == EXDEV ? Beneath::link : Beneath::missing;
        return -1;
    }
}

// Works on a duplicate of dir_fd, so that each round can close the descriptor it leaves without
// closing the caller's. For "a/b" it opens "a", then "b" relative to "a"; empty and "." components
// are skipped, and ".." is refused as a link would be.
int open_one_at_a_time(int dir_fd, std::string_view relative, Beneath& how) {
    int current = ::fcntl(dir_fd, F_DUPFD_CLOEXEC, 3);
    how = Beneath::found;
    std::size_t start = 0;
    // With "a/", start reaches 2, the size, and yields one empty name that is skipped; after the
    // last name start is size + 1, which ends the loop.
    while (current >= 0 && start <= relative.size()) {
        std::size_t slash = relative.find('/', start);
        if (slash == std::string_view::npos) slash = relative.size();
        std::string name(relative.substr(start, slash - start));
        start = slash + 1;
        if (name.empty() || name == ".") continue;
        int next = name == ".." ? -1 : ::openat(current, name.c_str(), directory_flags | O_NOFOLLOW);
        // This must come before the close, which could change errno and would take away the
        // directory that classify_failure looks in.
        how = name == ".." ? Beneath::link : next < 0 ? classify_failure(current, name, errno) : Beneath::found;
        ::close(current);
        current = next;
    }
    return current;
}

}  // namespace

std::shared_ptr<DirectoryHandle> DirectoryHandle::open(const std::string& path) {
    int fd = ::open(path.empty() ? "." : path.c_str(), directory_flags);
    if (fd < 0) return nullptr;
    // The constructor is private, out of reach of make_shared.
    return std::shared_ptr<DirectoryHandle>(new DirectoryHandle(fd));
}

DirectoryHandle::~DirectoryHandle() { ::close(fd_); }

// A link reported by openat2 is final, while -2 in fd means the walk still has to decide. An empty
// `relative` gets ENOENT from openat2, and the walk then returns a second handle on this same
// directory.
std::shared_ptr<DirectoryHandle> DirectoryHandle::open_beneath(std::string_view relative, Beneath& how) const {
    int fd = -2;
    if (!openat2_missing) {
        fd = open_with_openat2(fd_, std::string(relative), how);
        // Tell a link on the way from a missing or misplaced component.
        if (fd == -1 && how == Beneath::missing) fd = -2;
    }
    if (fd == -2) fd = open_one_at_a_time(fd_, relative, how);
    if (fd < 0) return nullptr;
    return std::shared_ptr<DirectoryHandle>(new DirectoryHandle(fd));
}

bool refuses_name(int error) { return error == ENAMETOOLONG || error == EILSEQ || error == EINVAL; }

// The name is copied because a string_view need not end in the zero byte the system call needs. On
// failure the kind stays missing, and `refused` is set only for the errors refuses_name knows.
EntryInfo DirectoryHandle::look_up(std::string_view name) const {
    std::string leaf(name);
    struct stat info {};
    EntryInfo entry;
    if (::fstatat(fd_, leaf.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        if (refuses_name(errno)) entry.refused = errno;
        return entry;
    }
    entry.attribute = attributes_from_mode(leaf, info.st_mode);
    entry.mtime = info.st_mtime;
    entry.kind = S_ISDIR(info.st_mode)   ? EntryKind::directory
                 : S_ISREG(info.st_mode) ? EntryKind::file
                 : S_ISLNK(info.st_mode) ? EntryKind::link
                                         : EntryKind::other;
    return entry;
}

bool DirectoryHandle::make_directory(std::string_view name) const {
    return ::mkdirat(fd_, std::string(name).c_str(), 0777) == 0;
}

void DirectoryHandle::set_attributes(std::string_view name, std::uint16_t attribute) const {
    std::string leaf(name);
    struct stat info {};
    if (::fstatat(fd_, leaf.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) return;
    // No link is followed: one put there since the look-up makes this fail, and the name keeps
    // its mode, as any file whose mode cannot be set.
    if (::fchmodat(fd_, leaf.c_str(), mode_with_attribute(info.st_mode, attribute), AT_SYMLINK_NOFOLLOW) != 0) return;
}

// O_EXCL fails on an existing name of any kind, even a link that leads nowhere.
int DirectoryHandle::create_new(std::string_view name, unsigned mode) const {
    return ::openat(fd_, std::string(name).c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    static_cast<mode_t>(mode));
}

int DirectoryHandle::rename(std::string_view from, const DirectoryHandle& target, std::string_view to) const {
    return ::renameat(fd_, std::string(from).c_str(), target.fd_, std::string(to).c_str()) == 0 ? 0 : errno;
}

// The kernel tests for `to` and renames in one step, so a file created there by another process in
// between is not replaced; a taken name gives EEXIST.
int DirectoryHandle::rename_to_new(std::string_view from, std::string_view to) const {
    return ::renameat2(fd_, std::string(from).c_str(), fd_, std::string(to).c_str(), RENAME_NOREPLACE) == 0 ? 0 : errno;
}

int DirectoryHandle::rename(std::string_view from, const std::string& path) const {
    return ::renameat(fd_, std::string(from).c_str(), AT_FDCWD, path.c_str()) == 0 ? 0 : errno;
}

// Flag 0 removes files and links but not directories. The result is ignored, so a name already
// gone is no error.
void DirectoryHandle::remove(std::string_view name) const { ::unlinkat(fd_, std::string(name).c_str(), 0); }

std::uint64_t DirectoryHandle::free_space() const {
    struct statvfs vfs {};
    if (::fstatvfs(fd_, &vfs) != 0) return 0;
    // f_bavail counts fragments, with the block size standing in when no fragment size is given:
    // 1000 free fragments of 4096 bytes make 4096000.
    std::uint64_t fragment = vfs.f_frsize != 0 ? vfs.f_frsize : vfs.f_bsize;
    return static_cast<std::uint64_t>(vfs.f_bavail) * fragment;
}

FileIdentity DirectoryHandle::identity() const { return identity_of(fd_).value_or(FileIdentity{}); }

}  // namespace zok
