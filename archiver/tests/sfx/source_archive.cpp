/*
 * Builds a complete archive in memory for the tests: for each member a header laid out by
 * zok::build_member_header, directly followed by the packed bytes, and one zero byte at the end.
 */
#include "source_archive.h"

#include "codec/crc16.h"
#include "format/member_header.h"

#include <algorithm>

namespace sfx_test {

Bytes source_archive(const std::vector<SourceMember>& members, std::int32_t time) {
    Bytes out;
    for (const auto& [m, level] : members) {
        // An empty packed means the data is stored unchanged, so both sizes come out equal; the
        // CRC covers the unpacked data either way.
        const Bytes& packed = m.packed.empty() ? m.data : m.packed;
        zok::MemberHeader header;
        header.level = static_cast<std::int16_t>(level);
        header.full_name = m.name;
        header.name_part = m.name.rfind('/') + 1;  // npos + 1 == 0
        std::copy(m.method.begin(), m.method.end(), header.method.begin());
        header.packed_size = static_cast<std::uint32_t>(packed.size());
        header.original_size = static_cast<std::uint32_t>(m.data.size());
        header.time = time;
        zok::Crc16 crc;
        crc.add(m.data.data(), m.data.size());
        header.file_crc = crc.value();
        zok::build_member_header(header, zok::TimeZone{});
        out.insert(out.end(), header.raw.begin(), header.raw.begin() + header.header_size);
        out.insert(out.end(), packed.begin(), packed.end());
    }
    out.push_back(0);
    return out;
}

}  // namespace sfx_test
