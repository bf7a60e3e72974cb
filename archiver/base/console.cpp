/*
 * Prints formatted text for the console templates and writes indicator characters directly to
 * descriptor 2.
 */
#include "base/console.h"

#include <unistd.h>

#include <cerrno>
#include <cstdarg>

#include "base/fatal.h"

namespace zok {

void detail::write_formatted(std::FILE* stream, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vfprintf(stream, format, args);
    va_end(args);
}

void put_indicator_char(char c) {
    // Earlier stderr text must come out before the direct write.
    std::fflush(stderr);
    // An interrupted write is retried, unless a break is pending.
    while (::write(2, &c, 1) < 0 && errno == EINTR && !break_pending()) {
    }
}

}  // namespace zok
