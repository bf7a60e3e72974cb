#pragma once
#include <optional>
#include <string>

namespace zok {

// The one way out on an error: thrown by fatal_error, caught once in main, which cleans up.
struct FatalError {
    std::string message;
    std::optional<std::string> name;
};

[[noreturn]] void fatal_error(const char* message, std::optional<std::string> name = std::nullopt);

// Set by the signal handler; turned into "Ctrl-break pressed" at the next block of I/O,
// progress tick or question.
void note_break_signal();
bool break_pending();
void check_break();

}  // namespace zok
