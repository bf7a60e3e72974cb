/*
 * Carries out the installer's file operations on the real disk through system calls and the
 * standard library, keeping no state between calls. Failures come back as false or an empty list,
 * or are passed over where the method returns nothing. Copying works in chunks through descriptors
 * that close themselves on every return path.
 */
#include "disk_system.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <strings.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace inskit {
namespace {

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) close(fd_);
    }
    int Get() const { return fd_; }

private:
    int fd_;
};

// A write may take fewer bytes than offered, so the loop goes on from where the last one stopped;
// an interruption by a signal is retried.
bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

bool DiskSystem::FileExists(const std::string& path) const {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

bool DiskSystem::FileReady(const std::string& path) const {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && info.st_size > 0;
}

bool DiskSystem::MakeDirectories(const std::string& path) {
    std::vector<std::string> made;
    // The search starts at 1 to skip the root slash: /a/b gives /a, then /a/b once no slash is
    // left. On an error only the directories made here are removed, deepest first, since rmdir
    // takes only empty ones.
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), 0777) == 0) {
            made.push_back(part);
        } else if (errno != EEXIST) {
            for (auto dir = made.rbegin(); dir != made.rend(); ++dir) rmdir(dir->c_str());
            return false;
        }
        if (slash == std::string::npos) return true;
    }
}

// Streams, so files of any size are copied.
void DiskSystem::CopyFile(const std::string& from, const std::string& to) {
    // Opened before the target, so that a missing source does not truncate an existing file.
    const Descriptor in(open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.Get() < 0) return;
    const Descriptor out(open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (out.Get() < 0) return;
    std::array<char, 65536> buffer;
    for (;;) {
        const ssize_t got = read(in.Get(), buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0 || !WriteAll(out.Get(), buffer.data(), static_cast<std::size_t>(got))) return;
    }
}

void DiskSystem::DeleteQuietly(const std::string& path) { unlink(path.c_str()); }

// The archiver's `*` stops at a dot, and it compares names without regard to case.
std::vector<std::string> DiskSystem::ArchivesIn(const std::string& dir, std::string_view extension) const {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
        const std::string name = entry.path().filename().string();
        // Keeps the subtraction below from wrapping, and skips a name that is the extension alone.
        if (name.size() <= extension.size()) continue;
        const std::size_t stem = name.size() - extension.size();
        // The first dot must start the extension: for .abc, X.ABC passes (dot and stem both 1),
        // but X.Y.ABC does not (1 against 3).
        if (name.find('.') == stem && strcasecmp(name.c_str() + stem, std::string(extension).c_str()) == 0 &&
            entry.is_regular_file(error))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace inskit
