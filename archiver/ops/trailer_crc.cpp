#include "ops/trailer_crc.h"

#include "codec/crc16.h"
#include "ops/trailer_constants.h"

namespace zok {
namespace {

// Entry b holds the four table values for byte b, so one pass needs one lookup row per byte.
constexpr std::array<std::array<std::uint16_t, 4>, 256> build_side_by_side() {
    std::array<std::array<std::uint16_t, 4>, 256> rows{};
    for (std::size_t i = 0; i < 4; ++i) {
        const CrcLookup lookup = build_crc_lookup(trailer::polynomials[i]);
        for (std::size_t b = 0; b < 256; ++b) rows[b][i] = lookup[b];
    }
    return rows;
}

constexpr auto side_by_side = build_side_by_side();

}  // namespace

void TrailerCrc::add(const std::uint8_t* data, std::size_t count) {
    auto crcs = crcs_;
    for (std::size_t n = 0; n < count; ++n) {
        for (std::size_t i = 0; i < 4; ++i) {
            crcs[i] = static_cast<std::uint16_t>(side_by_side[(crcs[i] ^ data[n]) & 0xFF][i] ^ (crcs[i] >> 8));
        }
    }
    crcs_ = crcs;
}

}  // namespace zok
