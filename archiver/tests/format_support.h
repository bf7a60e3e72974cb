/*
 * Builds archive images in memory for tests to read back: a Member's fields fill a MemberHeader,
 * build_member_header encodes it, and header and data are appended member by member. The data goes
 * in unpacked, so packed and original size are equal. The resulting bytes can be written to disk
 * or opened as a FileStream through MemoryArchive, and get16 and get32 read fields out of such
 * bytes.
 */
#pragma once
// Archives for the format tests, made with the archiver's own header builder.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "codec/crc16.h"
#include "format/member_header.h"
#include "format/time_stamp.h"
#include "system/file_stream.h"

namespace zok::test {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::int32_t march_1991 = 669558896;  // 1991-03-21 12:34:56 UTC

struct Member {
    std::string name;
    int level = 1;
    std::string data = "hello, world\n";
    std::uint16_t attribute = 0x20;
    std::int64_t time = march_1991;
};

inline MemberHeader header_for(const Member& m, const TimeZone& zone = {}) {
    MemberHeader header;
    header.level = static_cast<std::int16_t>(m.level);
    header.full_name = m.name;
    // For "SRC/A.C" rfind gives 3 and the name part starts at 4; without a slash it starts at 0.
    header.name_part = m.name.rfind('/') + 1;  // npos + 1 == 0
    header.method = {'-', 'q', 'z', '0', '-'};
    header.packed_size = header.original_size = static_cast<std::uint32_t>(m.data.size());
    header.attribute = m.attribute;
    header.time = m.time;
    Crc16 crc;
    crc.add(reinterpret_cast<const std::uint8_t*>(m.data.data()), m.data.size());
    header.file_crc = crc.value();
    // Comes last because sizes, CRC, time and names must be set before the header is encoded;
    // header_bytes then relies on raw and header_size.
    build_member_header(header, zone);
    return header;
}

inline Bytes header_bytes(const MemberHeader& header) {
    return Bytes(header.raw.begin(), header.raw.begin() + header.header_size);
}

inline Bytes member_bytes(const Member& m) {
    Bytes out = header_bytes(header_for(m));
    out.insert(out.end(), m.data.begin(), m.data.end());
    return out;
}

inline Bytes archive_of(const std::vector<Member>& members, Bytes leading = {}) {
    Bytes out = std::move(leading);
    for (const Member& m : members) {
        Bytes one = member_bytes(m);
        out.insert(out.end(), one.begin(), one.end());
    }
    // A zero byte stands where the next header would begin, so an empty member list still gives
    // this one byte after `leading`.
    out.push_back(0);
    return out;
}

// The archive of `members` as a file.
inline void write_archive(const std::filesystem::path& path, const std::vector<Member>& members) {
    const Bytes bytes = archive_of(members);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// An archive held in memory and read through the archiver's own stream.
struct MemoryArchive {
    // The stream is opened on the member `bytes`, since the parameter has been moved from by then.
    // As `stream` is declared after `bytes`, it is also destroyed before them.
    explicit MemoryArchive(Bytes b) : bytes(std::move(b)) { stream.open_memory(bytes, "TEST.LZH"); }
    Bytes bytes;
    FileStream stream;
};

// A file that cannot be opened gives empty Bytes and no error.
inline Bytes read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Low byte first: the bytes 34 12 (hex) give 0x1234. Nothing checks the range, so at + 1 must lie
// inside b, and for get32 at + 3.
inline std::uint16_t get16(const Bytes& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
inline std::uint32_t get32(const Bytes& b, std::size_t at) {
    return static_cast<std::uint32_t>(get16(b, at)) | static_cast<std::uint32_t>(get16(b, at + 2)) << 16;
}

}  // namespace zok::test
