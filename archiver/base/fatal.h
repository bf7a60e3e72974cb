#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "base/console.h"

namespace zok {

// What ended the run; code that must tell failures apart compares these, never the texts.
enum class Failure : std::uint8_t {
    no_archive_name,
    no_file_name,
    archive_not_found,
    cant_create_temporary,
    same_names,
    path_too_long,
    no_file_found,
    cant_create_file,
    cant_read_file,
    cant_write_file,
    memory_overflow,
    ctrl_break,
    failed_making_directory,
    read_only,
    copy_back_failed,
    broken_archive,
    not_regular_file,
};

// The one way out on an error: thrown by fatal_error, caught once in main, which cleans up.
struct FatalError {
    Failure kind;
    std::optional<std::string> name;

    // The kind's text from the message table.
    OwnText message() const;
};

[[noreturn]] void fatal_error(Failure kind, std::optional<std::string> name = std::nullopt);

// Set by the signal handler; turned into "Ctrl-break pressed" at the next block of I/O,
// progress tick or question.
void note_break_signal();
bool break_pending();
void check_break();

}  // namespace zok
