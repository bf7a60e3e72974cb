#include "base/fatal.h"

#include <atomic>

#include "base/messages.h"

namespace zok {
namespace {
std::atomic<bool> break_flag{false};
}

void fatal_error(const char* message, std::optional<std::string> name) {
    throw FatalError{message, std::move(name)};
}

void note_break_signal() { break_flag.store(true, std::memory_order_relaxed); }

bool break_pending() { return break_flag.load(std::memory_order_relaxed); }

void check_break() {
    if (break_flag.exchange(false, std::memory_order_relaxed)) fatal_error(msg::ctrl_break);
}

}  // namespace zok
