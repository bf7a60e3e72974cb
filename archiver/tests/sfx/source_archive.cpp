#include "source_archive.h"

#include "codec/crc16.h"
#include "format/member_header.h"

#include <algorithm>

namespace sfx_test {

Bytes source_archive(const std::vector<SourceMember>& members, std::int32_t time) {
    Bytes out;
    for (const auto& [m, level] : members) {
        const Bytes& packed = m.packed.empty() ? m.data : m.packed;
        zok::MemberHeader h;
        h.level = static_cast<std::int16_t>(level);
        h.full_name = m.name;
        h.name_part = m.name.rfind('/') + 1;  // npos + 1 == 0
        std::copy(m.method.begin(), m.method.end(), h.method.begin());
        h.packed_size = static_cast<std::uint32_t>(packed.size());
        h.original_size = static_cast<std::uint32_t>(m.data.size());
        h.time = time;
        zok::Crc16 crc;
        crc.add(m.data.data(), m.data.size());
        h.file_crc = crc.value();
        zok::build_member_header(h, zok::TimeZone{});
        out.insert(out.end(), h.raw.begin(), h.raw.begin() + h.header_size);
        out.insert(out.end(), packed.begin(), packed.end());
    }
    out.push_back(0);
    return out;
}

}  // namespace sfx_test
