/*
 * Moves bytes in chunks through the CRC and, if asked, out to a stream. The loop is in
 * copy_available, which returns how far it got; copy_bytes makes a shortfall fatal. copy_member
 * relies on that to carry packed data over behind its header.
 */
#include "format/copy.h"

#include <algorithm>
#include <vector>

#include "base/fatal.h"

namespace zok {

void copy_bytes(FileStream& from, FileStream* to, std::uint64_t count, Crc16& crc, BlockReport* progress_or_null,
                unsigned dictionary_bits) {
    if (copy_available(from, to, count, crc, progress_or_null, dictionary_bits) != count)
        fatal_error(Failure::cant_read_file, from.report_name());
}

std::uint64_t copy_available(FileStream& from, FileStream* to, std::uint64_t count, Crc16& crc,
                             BlockReport* progress_or_null, unsigned dictionary_bits) {
    constexpr std::size_t chunk = 24 * 1024;
    std::vector<std::uint8_t> buffer(chunk);
    const std::uint64_t block = std::uint64_t{1} << dictionary_bits;
    std::uint64_t ticks = 0;
    std::uint64_t done = 0;
    if (to) to->flush();
    crc.reset();
    while (done < count) {
        std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(chunk, count - done));
        std::size_t got = from.read_block(buffer.data(), want);
        crc.add(buffer.data(), got);
        if (to) to->write_block(buffer.data(), got);
        done += got;
        // Leaves before the ticks: the short chunk is written and in the CRC, but not reported.
        if (got != want) return done;
        if (!progress_or_null) continue;
        // Whole blocks so far, and the last part block once everything is through.
        std::uint64_t due = done == count ? (done + block - 1) / block : done / block;
        // With dictionary_bits 13 and count 30000, the first 24576 bytes give 3 ticks; the end
        // rounds up to 4, one more.
        for (; ticks < due; ++ticks) finish_block(progress_or_null);
    }
    return done;
}

void copy_member(FileStream& archive, FileStream& temp, MemberHeader& header, Crc16& crc,
                 std::int64_t& newest_member_time) {
    newest_member_time = std::max(newest_member_time, header.time);
    write_member_header(temp, header);
    archive.seek(header.data_offset());
    // The CRC ends as that of the packed bytes, not the original file's.
    copy_bytes(archive, &temp, header.packed_size, crc, nullptr, 0);
}

}  // namespace zok
