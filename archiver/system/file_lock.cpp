/*
 * Takes an exclusive flock on the file at a path, then checks that the path still leads to the
 * locked file and starts over if it does not. The first try does not wait, so that the caller can
 * be told before a blocking one. The object owns the locked descriptor, and closing it in
 * release() gives the lock up.
 */
#include "system/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/fatal.h"
#include "system/files.h"

namespace zok {
namespace {

constexpr int not_regular = -2;

// The file, or its directory while the file is missing; `not_regular` for anything but a
// regular file.
int open_lockable(const std::string& path, bool& on_directory) {
    on_directory = false;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat info {};
    if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(fd);
        return not_regular;
    }
    if (fd >= 0 || errno != ENOENT) return fd;
    on_directory = true;
    std::string dir = directory_part(path);
    return ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// Tells whether the lock still covers `path`. A directory lock holds only while the file is
// missing: once another run has created it, the file itself must be locked.
bool still_names(int fd, const std::string& path, bool on_directory) {
    struct stat named {};
    if (::stat(path.c_str(), &named) != 0) return on_directory && errno == ENOENT;
    struct stat locked {};
    return !on_directory && ::fstat(fd, &locked) == 0 && locked.st_dev == named.st_dev && locked.st_ino == named.st_ino;
}

}  // namespace

bool FileLock::acquire(const std::string& path, const std::function<void()>& on_wait) {
    release();
    bool told = false;
    for (;;) {
        bool on_directory = false;
        int fd = open_lockable(path, on_directory);
        // -1 from a failed open differs from `not_regular`, so it gives true with no lock held.
        if (fd < 0) return fd != not_regular;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK) {
                ::close(fd);
                return true;
            }
            if (!told) on_wait();
            told = true;
            while (::flock(fd, LOCK_EX) != 0) {
                if (errno == EINTR && !break_pending()) continue;
                ::close(fd);
                check_break();
                return true;
            }
        }
        if (still_names(fd, path, on_directory)) {
            fd_ = fd;
            return true;
        }
        ::close(fd);
    }
}

void FileLock::release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

}  // namespace zok
