#pragma once
#include <cstdint>

#include "base/block_report.h"
#include "codec/crc16.h"
#include "format/member_header.h"
#include "system/file_stream.h"

namespace zok {

// Moves `count` bytes from `from` to `to` through the running CRC (reset first); a null
// `to` only runs them through the CRC (testing a stored member). With a report, one
// finish_block per block of 2^dictionary_bits bytes. A short read is fatal
// "Can't read file" with the source's name, a failed write "Can't write file".
void copy_bytes(FileStream& from, FileStream* to, std::uint64_t count, Crc16& crc, BlockReport* progress_or_null,
                unsigned dictionary_bits);
// The same, but a short read ends the copy: returns the bytes moved.
std::uint64_t copy_available(FileStream& from, FileStream* to, std::uint64_t count, Crc16& crc,
                             BlockReport* progress_or_null, unsigned dictionary_bits);

// Copies the current member unchanged: its raw header bytes as read, then its packed data.
// Raises `newest_member_time` to the member's time.
void copy_member(FileStream& archive, FileStream& temp, MemberHeader& header, Crc16& crc,
                 std::int64_t& newest_member_time);

}  // namespace zok
