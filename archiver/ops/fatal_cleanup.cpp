#include "base/console.h"
#include "base/messages.h"
#include "ops/run.h"
#include "system/files.h"

namespace zok {

int finish_after_fatal(Run* run, const FatalError& error) {
    if (run != nullptr) {
        RunState& state = run->state;
        state.archive.discard();
        state.extract.discard();
        remove_own_file(state.extract_temporary_name);
        remove_own_file(state.copy_name);
        state.temporary.discard();
        // The new archive could not take the old one's place: it is kept, and named.
        if (error.kind == Failure::copy_back_failed) {
            print_message(msg::copy_back_failed, ScreenName(state.temporary_name));
            return 3;
        }
        remove_own_file(state.temporary_name);
    }
    print_message("\n%s", error.message());
    if (error.name) print_message(" : '%s'", ScreenName(*error.name));
    print_message("\n");
    return 2;
}

}  // namespace zok
