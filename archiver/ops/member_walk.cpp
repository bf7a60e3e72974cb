/*
 * Steps through an archive one header at a time, turning a read failure into a plain end of the
 * loop.
 */
#include "ops/member_walk.h"

#include "base/fatal.h"
#include "base/messages.h"
#include "system/file_stream.h"

namespace zok {
namespace {

// The next member's header; false at the end or at damage.
bool read_next(FileStream& archive, MemberHeader& header, const TimeZone& zone, bool first) {
    try {
        if (first) header.header_offset = find_first_header(archive, header, zone);
        return read_member_header(archive, header, zone) == HeaderRead::member;
    } catch (const FatalError& e) {
        // The caller cannot tell damage from the normal end; headers visited before it stay
        // visited.
        if (e.kind == Failure::ctrl_break) throw;
        return false;
    }
}

}  // namespace

void walk_members(const std::string& archive_path, const TimeZone& zone,
                  const std::function<void(const MemberHeader&)>& visit) {
    FileStream archive;
    // Anything but a file gives no visits and no message.
    if (archive.open_read(archive_path) != FileStream::Opened::file) return;
    MemberHeader header;
    // One header object serves every pass and is overwritten by the next read, so `visit` must
    // copy what it keeps. Errors thrown by `visit` are not caught here.
    for (bool first = true; read_next(archive, header, zone, first); first = false) visit(header);
}

}  // namespace zok
