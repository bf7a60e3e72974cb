#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "format/time_stamp.h"
#include "system/file_stream.h"

namespace zok {

inline constexpr std::size_t header_buffer_size = 4096;

// The one current member: its decoded fields and its raw header bytes.
struct MemberHeader {
    std::uint16_t header_size = 0;
    std::array<char, 5> method{'-', 'q', 'z', '5', '-'};
    std::uint32_t packed_size = 0;
    std::uint32_t stored_size_field = 0;
    std::uint32_t original_size = 0;
    std::uint32_t dos_stamp = 0;
    std::int64_t time = 0;  // seconds since 1970-01-01 00:00 UTC
    std::uint16_t attribute = 0x20;
    std::int16_t level = 1;  // -1: a level-0 header without CRC
    std::uint16_t file_crc = 0;
    std::uint16_t header_crc = 0;
    std::uint8_t os_id = 'M';
    std::uint8_t extension_byte = 0;
    std::string full_name;      // "/" as separator
    std::string dos_name;       // the full name's own bytes when they were read as code page 850
    std::size_t name_part = 0;  // start of the file name in full_name
    std::optional<std::size_t> header_crc_position;
    std::uint64_t header_offset = 0;    // archive offset of the next header to read
    std::uint64_t header_position = 0;  // where write_member_header put this header
    std::array<std::uint8_t, header_buffer_size> raw{};

    // Start of the member's packed data in the archive (valid after read_member_header).
    std::uint64_t data_offset() const { return header_offset - packed_size; }

    std::string_view method_id() const { return {method.data(), method.size()}; }
    void set_method_id(std::string_view identifier) { identifier.copy(method.data(), method.size()); }
    std::string_view name() const { return std::string_view(full_name).substr(name_part); }
    std::string_view directory() const { return std::string_view(full_name).substr(0, name_part); }
};

enum class HeaderRead { member, end, damaged };

// Reads the header at header.header_offset; on `member` the stream stands at the data.
HeaderRead read_member_header(FileStream& archive, MemberHeader& header, const TimeZone& zone);

// Offset of the first member header behind any leading data (the file length when none).
std::uint64_t find_first_header(FileStream& archive, MemberHeader& header, const TimeZone& zone);

// Encodes the header's fields into header.raw for header.level (anything but 1 or 2 gives
// level 0); sets header_size. The result is complete, sizes, checksum and header CRC
// included. `path_delimiter` separates directories in level-0 names. A name that does not
// fit the level is fatal "Path name too long".
void build_member_header(MemberHeader& header, const TimeZone& zone, char path_delimiter = '/');

// Writes header.raw at the current position of `out`, noting it in header_position.
void write_member_header(FileStream& out, MemberHeader& header);

// Puts the final sizes, method, CRC and checksums into the header at header_position, then
// returns `out` to its end.
void rewrite_member_header(FileStream& out, MemberHeader& header);

}  // namespace zok
