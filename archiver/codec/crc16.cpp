#include "codec/crc16.h"

namespace zok {
namespace {

// Slicing by eight: the same CRC, eight bytes per step.
struct SlicedTables {
    std::array<CrcLookup, 8> t{};
    constexpr SlicedTables() {
        t[0] = build_crc_lookup(member_crc_poly);
        for (unsigned i = 0; i < 256; ++i)
            for (int k = 1; k < 8; ++k)
                t[k][i] = static_cast<std::uint16_t>((t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF]);
    }
};
constexpr SlicedTables sliced;

}  // namespace

std::uint16_t Crc16::add(const std::uint8_t* data, std::size_t count) {
    std::uint32_t crc = value_;
    const auto& t = sliced.t;
    while (count >= 8) {
        std::uint32_t lo = crc ^ (data[0] | (data[1] << 8));
        crc = t[7][lo & 0xFF] ^ t[6][lo >> 8] ^ t[5][data[2]] ^ t[4][data[3]] ^ t[3][data[4]] ^ t[2][data[5]] ^
              t[1][data[6]] ^ t[0][data[7]];
        data += 8;
        count -= 8;
    }
    while (count-- > 0) crc = t[0][(crc ^ *data++) & 0xFF] ^ (crc >> 8);
    value_ = static_cast<std::uint16_t>(crc);
    return value_;
}

}  // namespace zok
