#pragma once
#include <functional>
#include <string>

namespace zok {

// Makes runs that replace the same file take turns: an advisory lock (flock) on the file,
// or on its directory while the file does not exist yet. A replaced file is a new file, so
// the lock is taken again until the name names the locked file.
class FileLock {
public:
    FileLock() = default;
    ~FileLock() { release(); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Returns once this run holds the lock; `on_wait` runs once before the first wait.
    // Where nothing can be locked (no such directory, no locks on the file system) the run
    // goes on without a lock. False when `path` names something other than a regular file,
    // which is never opened in a way that waits.
    bool acquire(const std::string& path, const std::function<void()>& on_wait);
    void release();

private:
    int fd_ = -1;
};

}  // namespace zok
