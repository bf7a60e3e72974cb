#include "base/console.h"

#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>

#include "base/fatal.h"

namespace zok {

void print_message(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
}

void print_output(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vfprintf(stdout, format, args);
    va_end(args);
}

void put_indicator_char(char c) {
    std::fflush(stderr);
    while (::write(2, &c, 1) < 0 && errno == EINTR && !break_pending()) {
    }
}

}  // namespace zok
