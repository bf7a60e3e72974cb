/*
 * Undoes a half-finished run after a fatal error: an open archive is dropped and, in a modifying
 * run, replaced by its backup, partial output is removed, and the exit status is chosen.
 */
#include <cstring>

#include "cli/console.h"
#include "cli/messages.h"
#include "cli/run.h"
#include "system/files.h"

namespace zok {

int finish_after_fatal(Run& run, const FatalError& error) {
    RunState& s = run.state;
    if (s.archive.is_open()) {
        s.archive.discard();
        if (run.settings.modifying) rename_file(s.backup_name, s.archive_name);
    }
    if (std::strcmp(error.message.c_str(), msg::copy_back_failed) == 0) {
        // This exit comes before the deletion below, so the temporary file is named in the message
        // rather than deleted.
        s.temporary.discard();
        print_message(msg::copy_back_failed, s.temporary_name.c_str());
        return 3;
    }
    if (s.extract.is_open()) {
        s.extract.discard();
        if (run.settings.command == 'E') delete_file(s.target_name);
    }
    if (s.temporary.is_open()) {
        s.temporary.discard();
        delete_file(s.temporary_name);
    }
    print_message("\n%s", error.message.c_str());
    if (error.name) print_message(" : '%s'", error.name->c_str());
    print_message("\n");
    return 2;
}

}  // namespace zok
