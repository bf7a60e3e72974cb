// Preloaded into zok by the tests: every write to a file under $ZOK_FULL_DIRECTORY fails
// with ENOSPC, as on a full disk.
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" ssize_t write(int fd, const void* data, size_t count) {
    using Write = ssize_t (*)(int, const void*, size_t);
    static auto real_write = reinterpret_cast<Write>(::dlsym(RTLD_NEXT, "write"));
    const char* full = std::getenv("ZOK_FULL_DIRECTORY");
    if (full != nullptr && *full != '\0') {
        char link[64];
        char path[4096];
        std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
        ssize_t length = ::readlink(link, path, sizeof path - 1);
        if (length > 0 && std::strncmp(path, full, std::strlen(full)) == 0) {
            errno = ENOSPC;
            return -1;
        }
    }
    return real_write(fd, data, count);
}
