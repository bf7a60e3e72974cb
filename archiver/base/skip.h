#pragma once
#include <cstdint>

#include "base/run_status.h"

namespace zok {

// Why an item got a Skipped line. A skip by policy leaves the run's status alone; any
// other says that the item could not be done.
enum class Skip : std::uint8_t {
    // By policy: what the switches or the existing files ask for.
    newer_exists,
    special_attribute,
    not_regular_met,  // met by a wildcard or a recursive search
    // Failures.
    unknown_method,
    crc_not_supported,
    read_only,
    directory_exists,
    cannot_assign_extension,
    disk_full,
    empty_name,
    not_regular_file,  // named as it is
    cannot_read,       // the system's reason is shown
    name_refused,      // by the file system on extraction; the system's reason is shown
    path_too_long,     // longer than the platform allows, or than the header level holds
    path_meets_link,   // beneath the base directory, where a link could lead outside
    file_where_directory_goes,
    overwrite_needs_answer,  // no terminal to ask
    directory_needs_answer,  // no terminal to ask
    broken_data,
    changed_while_read,
    file_too_large,  // the format's size fields hold 32 bits
};

struct SkipReason {
    // Implicit: every kind is a reason.
    SkipReason(Skip skip) : kind(skip) {}
    SkipReason(Skip skip, int error) : kind(skip), system_error(error) {}

    // The text of the Skipped line.
    const char* text() const;
    // What the skip makes of the run's exit status.
    ExitStatus status() const;

    Skip kind;
    int system_error = 0;  // errno, for cannot_read and name_refused
};

}  // namespace zok
