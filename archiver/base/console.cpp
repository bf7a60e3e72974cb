#include "base/console.h"

#include <unistd.h>

#include <cerrno>
#include <cstdarg>

#include "base/fatal.h"
#include "base/messages.h"

namespace zok {
namespace {

// After the first failure nothing more goes to standard output: the fatal path must not
// meet the same failure again.
bool standard_output_failed = false;

[[noreturn]] void fail_standard_output() {
    standard_output_failed = true;
    fatal_error(Failure::cant_write_file, msg::standard_output);
}

}  // namespace

void detail::write_formatted(std::FILE* stream, const char* format, ...) {
    if (stream == stdout && standard_output_failed) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(stream, format, args);
    va_end(args);
    if (stream == stdout && std::ferror(stdout)) fail_standard_output();
}

void flush_standard_output() {
    if (standard_output_failed) return;
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) fail_standard_output();
}

void put_indicator_char(char c) {
    // Earlier stderr text must come out before the direct write.
    std::fflush(stderr);
    // An interrupted write is retried, unless a break is pending.
    while (::write(2, &c, 1) < 0 && errno == EINTR && !break_pending()) {
    }
}

}  // namespace zok
