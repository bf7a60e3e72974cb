#include "base/console.h"
#include "base/messages.h"
#include "ops/run.h"
#include "system/files.h"

namespace zok {

int finish_after_fatal(Run& run, const FatalError& error) {
    RunState& s = run.state;
    s.archive.discard();
    s.extract.discard();
    remove_own_file(s.extract_temporary_name);
    remove_own_file(s.copy_name);
    s.temporary.discard();
    if (error.kind == Failure::copy_back_failed) {
        print_message(msg::copy_back_failed, s.temporary_name.c_str());
        return 3;
    }
    remove_own_file(s.temporary_name);
    print_message("\n%s", error.message());
    if (error.name) print_message(" : '%s'", error.name->c_str());
    print_message("\n");
    return 2;
}

}  // namespace zok
