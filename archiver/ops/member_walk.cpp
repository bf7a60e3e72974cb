/*
 * Visits an archive's member headers in order, each read continuing from what the one before left
 * in `header`, until a read gives no member.
 */
#include "ops/member_walk.h"

#include "base/fatal.h"
#include "base/messages.h"
#include "ops/run.h"

namespace zok {
namespace {

// The next member's header; false at the end or at damage.
bool read_next(FileStream& archive, MemberHeader& header, const Run& run, bool first) {
    try {
        if (first) header.header_offset = find_first_header(archive, header, run.zone);
        return read_member_header(archive, header, run.zone) == HeaderRead::member;
    } catch (const FatalError& e) {
        // A break must still end the whole run; other fatal errors here only end the walk, like
        // the normal end of the archive.
        if (e.kind == Failure::ctrl_break) throw;
        return false;
    }
}

}  // namespace

void walk_members(const Run& run, const std::function<void(const MemberHeader&)>& visit) {
    FileStream archive;
    if (archive.open_read(run.state.replaced_name) != FileStream::Opened::file) return;
    MemberHeader header;
    for (bool first = true; read_next(archive, header, run, first); first = false) visit(header);
}

}  // namespace zok
