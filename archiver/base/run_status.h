#pragma once
#include <algorithm>
#include <cstdint>

namespace zok {

// How a run ends, in rising order of trouble.
enum class ExitStatus : std::uint8_t {
    done = 0,
    warning = 1,           // something was left undone or a name selected nothing
    fatal = 2,             // the run stopped, or a member's data were damaged
    copy_back_failed = 3,  // the new archive was left in the work directory
};

// Thrown to end the run at once with a status and no message (help text, "N" to a question).
struct ExitRequest {
    ExitStatus status;
};

// The run's exit status: the worst that happened on the way.
class RunStatus {
public:
    void raise(ExitStatus status) { worst_ = std::max(worst_, status); }
    ExitStatus value() const { return worst_; }

private:
    ExitStatus worst_ = ExitStatus::done;
};

}  // namespace zok
