// Archive reading: the search for the first header, the member walk, the listing and the
// copy of members. Every member read is also built again at its level and read back,
// which must give the same member. A FatalError is a clean outcome.
#include <cstdio>
#include <cstdlib>

#include "base/fatal.h"
#include "base/settings.h"
#include "format/copy.h"
#include "format/listing.h"
#include "format/member_header.h"
#include "format/time_stamp.h"
#include "system/file_stream.h"

using namespace zok;

namespace {

void check_rebuilt(const MemberHeader& read, const TimeZone& zone) {
    MemberHeader again = read;
    try {
        build_member_header(again, zone);
    } catch (const FatalError&) {
        return;  // a name the level cannot hold
    }
    FileStream stream;
    stream.open_memory({again.raw.data(), again.header_size}, "REBUILT");
    MemberHeader back;
    if (read_member_header(stream, back, zone) != HeaderRead::member || back.full_name != read.full_name ||
        back.name_part != read.name_part || back.packed_size != read.packed_size ||
        back.original_size != read.original_size || back.file_crc != read.file_crc || back.method != read.method ||
        back.level != again.level)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The listing is of no use here.
    return std::freopen("/dev/null", "w", stdout) ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const TimeZone zone = TimeZone::parse("EST5EDT");
    static FileStream sink;
    if (!sink.is_open() && !sink.create("/dev/null")) return 0;
    FileStream archive;
    archive.open_memory({data, size}, "FUZZ.LZH");
    MemberHeader header;
    Settings list;
    Settings verbose;
    verbose.switches[Switch::x] = 1;
    ListingTotals totals;
    ListingTotals verbose_totals;
    Crc16 crc;
    std::int64_t newest = 0;
    try {
        find_first_header(archive, header, zone);
        list_head(totals, list);
        HeaderRead result;
        while ((result = read_member_header(archive, header, zone)) == HeaderRead::member) {
            list_member(totals, header, list, zone);
            list_member(verbose_totals, header, verbose, zone);
            check_rebuilt(header, zone);
            copy_member(archive, sink, header, crc, newest);
        }
        if (result == HeaderRead::end) list_summary(totals, header.time, list, zone);
    } catch (const FatalError&) {
    }
    return 0;
}
