// Preloaded into zok by the tests: right after the first read from the file
// $ZOK_CHANGE_WHEN_READ (default $ZOK_CHANGE_FILE; absolute paths), the file $ZOK_CHANGE_FILE
// changes once as $ZOK_CHANGE says: "append" adds a line, "truncate" cuts it to half its
// size. So a file changes while zok works on it, at a moment that does not depend on timing.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

std::atomic<bool> changed{false};

bool reads_the_file(int fd, const char* file) {
    char link[64];
    char path[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t length = ::readlink(link, path, sizeof path - 1);
    if (length <= 0) return false;
    path[length] = '\0';
    return std::strcmp(path, file) == 0;
}

void change(const char* file, const char* how) {
    if (std::strcmp(how, "truncate") == 0) {
        struct stat info {};
        if (::stat(file, &info) != 0 || ::truncate(file, info.st_size / 2) != 0) std::perror("truncate");
        return;
    }
    int fd = ::open(file, O_WRONLY | O_APPEND);
    if (fd < 0) return;
    static const char line[] = "a line written while zok read the file\n";
    if (::write(fd, line, sizeof line - 1) < 0) std::perror("append");
    ::close(fd);
}

}  // namespace

extern "C" ssize_t read(int fd, void* data, size_t count) {
    using Read = ssize_t (*)(int, void*, size_t);
    static auto real_read = reinterpret_cast<Read>(::dlsym(RTLD_NEXT, "read"));
    ssize_t got = real_read(fd, data, count);
    const char* file = std::getenv("ZOK_CHANGE_FILE");
    const char* how = std::getenv("ZOK_CHANGE");
    const char* trigger = std::getenv("ZOK_CHANGE_WHEN_READ");
    if (trigger == nullptr) trigger = file;
    if (got > 0 && file != nullptr && how != nullptr && !changed.load() && reads_the_file(fd, trigger) &&
        !changed.exchange(true))
        change(file, how);
    return got;
}
