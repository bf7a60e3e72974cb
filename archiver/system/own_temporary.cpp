#include "system/own_temporary.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <utility>

namespace zok {
namespace {

constexpr std::size_t random_length = 6;
// Marks a file the user is to look after; no sweep takes it.
constexpr std::string_view kept_mark = "KEPT-";

std::string random_name(std::string_view suffix) {
    static constexpr std::string_view letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::uint8_t random[random_length];
    if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) return {};
    std::string name(temporary_prefix);
    for (std::uint8_t r : random) name += letters[r % letters.size()];
    return name += suffix;
}

// Only names this archiver makes for its temporaries: older versions named a backup of the
// archive "QZTMP)1(.LZH", and a kept file has the kept mark; either may be the only copy of
// an archive.
bool is_own_temporary_name(std::string_view name) {
    if (!name.starts_with(temporary_prefix)) return false;
    name.remove_prefix(temporary_prefix.size());
    if (name.size() != random_length + 4 || name[random_length] != '.') return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (i != random_length && !std::isupper(static_cast<unsigned char>(name[i])) &&
            !(i < random_length && std::isdigit(static_cast<unsigned char>(name[i]))))
            return false;
    return true;
}

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Removes the file `name` in `dir_fd` when no living run holds its lock.
void remove_if_abandoned(int dir_fd, const std::string& name) {
    int fd = ::openat(dir_fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat opened {};
    struct stat named {};
    // The lock is held while the name goes, so that its maker, which checks the link count
    // once it holds the lock, never writes into a file without a name.
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::fstatat(dir_fd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && same_file(opened, named))
        ::unlinkat(dir_fd, name.c_str(), 0);
    ::close(fd);
}

}  // namespace

OwnTemporary& OwnTemporary::operator=(OwnTemporary&& other) noexcept {
    if (this != &other) {
        remove();
        directory_ = std::move(other.directory_);
        shown_directory_ = std::move(other.shown_directory_);
        name_ = std::move(other.name_);
        path_ = std::move(other.path_);
        lock_fd_ = std::exchange(other.lock_fd_, -1);
        other.forget();
    }
    return *this;
}

int OwnTemporary::create(std::shared_ptr<DirectoryHandle> directory, const std::string& shown_directory,
                         std::string_view suffix, unsigned mode) {
    remove();
    if (directory == nullptr) return -1;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = random_name(suffix);
        if (name.empty()) return -1;
        int fd = directory->create_new(name, mode);
        if (fd < 0) {
            if (errno == EEXIST || errno == EINTR) continue;
            return -1;
        }
        // Another run may have taken the file for a leftover before it was locked: then it
        // has no name any more, and another name is tried.
        struct stat info {};
        bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &info) == 0 && info.st_nlink > 0;
        int lock_fd = locked ? ::fcntl(fd, F_DUPFD_CLOEXEC, 3) : -1;
        if (lock_fd < 0) {
            ::close(fd);
            if (locked) directory->remove(name);
            continue;
        }
        directory_ = std::move(directory);
        shown_directory_ = shown_directory;
        name_ = std::move(name);
        path_ = shown_directory + name_;
        lock_fd_ = lock_fd;
        return fd;
    }
    return -1;
}

int OwnTemporary::put_in_place(const DirectoryHandle& target, std::string_view name) {
    if (!exists()) return ENOENT;
    int error = directory_->rename(name_, target, name);
    if (error == 0) forget();
    return error;
}

int OwnTemporary::put_in_place(const std::string& path) {
    if (!exists()) return ENOENT;
    int error = directory_->rename(name_, path);
    if (error == 0) forget();
    return error;
}

void OwnTemporary::set_attributes(std::uint16_t attribute) const {
    struct stat info {};
    if (lock_fd_ >= 0 && ::fstat(lock_fd_, &info) == 0)
        ::fchmod(lock_fd_, mode_with_attribute(info.st_mode, attribute));
}

void OwnTemporary::remove() {
    if (exists()) directory_->remove(name_);
    forget();
}

std::string OwnTemporary::keep() {
    if (!exists()) return path_;
    std::string random_part = name_.substr(temporary_prefix.size());  // and the suffix
    // Another kept file may hold the name already: a new random part then.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string kept_name = std::string(temporary_prefix) + std::string(kept_mark) + random_part;
        int error = directory_->rename_to_new(name_, kept_name);
        if (error == 0) {
            name_ = kept_name;
            path_ = shown_directory_ + name_;
            break;
        }
        std::string fresh = random_name(std::string_view(name_).substr(name_.rfind('.')));
        if (error != EEXIST || fresh.empty()) break;
        random_part = fresh.substr(temporary_prefix.size());
    }
    std::string shown = path_;
    forget();
    return shown;
}

void OwnTemporary::forget() {
    if (lock_fd_ >= 0) ::close(lock_fd_);
    lock_fd_ = -1;
    directory_.reset();
    shown_directory_.clear();
    name_.clear();
    path_.clear();
}

void LeftoverSweep::sweep(const DirectoryHandle& directory) {
    FileIdentity identity = directory.identity();
    if (std::find(swept_.begin(), swept_.end(), identity) != swept_.end()) return;
    swept_.push_back(identity);
    // A descriptor of its own: a listing moves the position of the one it reads.
    int listing_fd = ::openat(directory.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* listing = listing_fd >= 0 ? ::fdopendir(listing_fd) : nullptr;
    if (listing == nullptr) {
        if (listing_fd >= 0) ::close(listing_fd);
        return;
    }
    std::vector<std::string> leftovers;
    while (dirent* entry = ::readdir(listing)) {
        std::string_view name = entry->d_name;
        if (is_own_temporary_name(name)) leftovers.emplace_back(name);
    }
    ::closedir(listing);
    for (const std::string& name : leftovers) remove_if_abandoned(directory.fd(), name);
}

}  // namespace zok
