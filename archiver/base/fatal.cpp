#include "base/fatal.h"

#include <atomic>
#include <thread>

#include "base/messages.h"

namespace zok {
namespace {
std::atomic<bool> break_flag{false};
// Static initialisation runs on the main thread.
const std::thread::id main_thread = std::this_thread::get_id();
}  // namespace

OwnText FatalError::message() const {
    switch (kind) {
    case Failure::no_archive_name:
        return msg::no_archive_name;
    case Failure::no_file_name:
        return msg::no_file_name;
    case Failure::archive_not_found:
        return msg::archive_not_found;
    case Failure::cant_create_temporary:
        return msg::cant_create_temporary;
    case Failure::same_names:
        return msg::same_names;
    case Failure::path_too_long:
        return msg::path_too_long;
    case Failure::no_file_found:
        return msg::no_file_found;
    case Failure::cant_create_file:
        return msg::cant_create_file;
    case Failure::cant_read_file:
        return msg::cant_read_file;
    case Failure::cant_write_file:
        return msg::cant_write_file;
    case Failure::memory_overflow:
        return msg::memory_overflow;
    case Failure::ctrl_break:
        return msg::ctrl_break;
    case Failure::failed_making_directory:
        return msg::failed_making_directory;
    case Failure::read_only:
        return msg::read_only;
    case Failure::copy_back_failed:
        return msg::copy_back_failed;
    case Failure::broken_archive:
        return msg::broken_archive;
    case Failure::not_regular_file:
        return msg::not_regular_file;
    }
    return "";
}

void fatal_error(Failure kind, std::optional<std::string> name) { throw FatalError{kind, std::move(name)}; }

void note_break_signal() { break_flag.store(true, std::memory_order_relaxed); }

bool break_pending() { return break_flag.load(std::memory_order_relaxed); }

// Only the main thread takes the break (so that its clean-up runs without it); a worker stops
// on it and leaves it for the main thread, which may be waiting at a question.
void check_break() {
    if (!break_pending()) return;
    if (std::this_thread::get_id() == main_thread) break_flag.store(false, std::memory_order_relaxed);
    fatal_error(Failure::ctrl_break);
}

}  // namespace zok
