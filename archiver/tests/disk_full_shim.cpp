// Preloaded into zok by the tests: every write to a file under $ZOK_FULL_DIRECTORY fails
// with ENOSPC, as on a full disk; every write to a file under $ZOK_SLOW_DIRECTORY first
// waits 50 ms, as on a slow disk.
#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Whether fd is a file under the directory the environment variable names.
bool writes_under(const char* variable, int fd) {
    const char* directory = std::getenv(variable);
    if (directory == nullptr || *directory == '\0') return false;
    char link[64];
    char path[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t length = ::readlink(link, path, sizeof path - 1);
    return length > 0 && std::strncmp(path, directory, std::strlen(directory)) == 0;
}

}  // namespace

extern "C" ssize_t write(int fd, const void* data, size_t count) {
    using Write = ssize_t (*)(int, const void*, size_t);
    static auto real_write = reinterpret_cast<Write>(::dlsym(RTLD_NEXT, "write"));
    if (writes_under("ZOK_FULL_DIRECTORY", fd)) {
        errno = ENOSPC;
        return -1;
    }
    if (writes_under("ZOK_SLOW_DIRECTORY", fd)) {
        const timespec pause{0, 50'000'000};
        ::nanosleep(&pause, nullptr);
    }
    return real_write(fd, data, count);
}
