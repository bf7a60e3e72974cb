/*
 * Talks to the user: messages go to standard error, results to standard output, and single keys
 * answer questions.
 */
#include "cli/console.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdio>

#include "cli/fatal.h"
#include "cli/messages.h"
#include "system/terminal.h"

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
    // The direct write below bypasses stdio, so buffered text must go out first to keep its place.
    std::fflush(stderr);
    // A write interrupted by a signal is tried again unless a break is pending; other errors only
    // lose the mark.
    while (::write(2, &c, 1) < 0 && errno == EINTR && !break_pending()) {
    }
}

char ask_yes_no() {
    std::fflush(stdout);
    for (;;) {
        check_break();
        auto key = read_console_key();
        check_break();
        // No key to read counts as N, so consent is never assumed; keys other than Y and N are
        // read past.
        char answer = key ? static_cast<char>(std::toupper(*key)) : 'N';
        if (key && *key == 3) fatal_error(msg::ctrl_break);
        if (answer == 'Y' || answer == 'N') {
            print_message("%c\n", answer);
            return answer;
        }
    }
}

bool is_console(int handle) { return is_terminal(handle); }

}  // namespace zok
