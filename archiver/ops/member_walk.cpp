#include "ops/member_walk.h"

#include "base/fatal.h"
#include "base/messages.h"
#include "ops/run.h"

namespace zok {
namespace {

// The next member's header; false at the end or at damage.
bool read_next(FileStream& archive, MemberHeader& h, const Run& run, bool first) {
    try {
        if (first) h.header_offset = find_first_header(archive, h, run.zone);
        return read_member_header(archive, h, run.zone) == HeaderRead::member;
    } catch (const FatalError& e) {
        if (e.kind == Failure::ctrl_break) throw;
        return false;
    }
}

}  // namespace

void walk_members(const Run& run, const std::function<void(const MemberHeader&)>& visit) {
    FileStream archive;
    if (!archive.open_read(run.state.replaced_name)) return;
    MemberHeader h;
    for (bool first = true; read_next(archive, h, run, first); first = false) visit(h);
}

}  // namespace zok
