// Preloaded into zok by the tests: only the first $ZOK_THREADS_ALLOWED threads start; every
// later pthread_create fails with EAGAIN, as under a thread, process or address-space limit.
#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

namespace {
std::atomic<long> started{0};
}  // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*),
                              void* argument) {
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static auto real_create = reinterpret_cast<Create>(::dlsym(RTLD_NEXT, "pthread_create"));
    const char* allowed = std::getenv("ZOK_THREADS_ALLOWED");
    if (allowed != nullptr && started.fetch_add(1) >= std::atol(allowed)) return EAGAIN;
    return real_create(thread, attributes, start, argument);
}
