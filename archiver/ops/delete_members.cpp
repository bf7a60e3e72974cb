/*
 * Deletes by leaving out: unselected members are copied to the temporary archive, selected ones
 * are only reported. member returns 1 for each one dropped.
 */
#include "ops/delete_members.h"

#include "base/console.h"
#include "format/copy.h"
#include "ops/run.h"

namespace zok {

unsigned DeleteMembers::member(Run& run, const std::string* match) {
    if (match == nullptr) {
        copy_member(run.state.archive, run.state.temporary, run.header, run.crc, run.newest_member_time);
        return 0;
    }
    run.progress.item_done("Deleted", run.header.full_name, run.header.name());
    if (run.settings.sw(Switch::n) != 2) print_message("\n");
    return 1;
}

}  // namespace zok
