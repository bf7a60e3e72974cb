#include "base/console.h"
#include "base/messages.h"
#include "ops/run.h"

namespace zok {
namespace {

// Closes what the archive pass opened; a file it made and did not finish goes.
void discard_pass(RunState& state) {
    state.archive.discard();
    state.extract.discard();
    state.extract_temporary.remove();
    state.copy_file.remove();
    state.temporary.discard();
}

void print_failure(const FatalError& error) {
    print_message("\n%s", error.message());
    if (error.name) print_message(" : '%s'", ScreenName(*error.name));
    print_message("\n");
}

}  // namespace

ExitStatus finish_after_fatal(RunState* state, const FatalError& error) {
    if (state != nullptr) {
        discard_pass(*state);
        // The new archive could not take the old one's place: it is kept, and named.
        if (error.kind == Failure::copy_back_failed) {
            print_message(msg::copy_back_failed, ScreenName(state->temporary_file.keep()));
            print_message("%s", msg::temporary_kept);
            return ExitStatus::copy_back_failed;
        }
        state->temporary_file.remove();
    }
    print_failure(error);
    return ExitStatus::fatal;
}

void abandon_archive(RunState& state, RunStatus& status, const FatalError& error) {
    discard_pass(state);
    print_failure(error);
    status.raise(ExitStatus::fatal);
}

}  // namespace zok
