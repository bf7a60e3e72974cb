#include "codec/old_decoders.h"

#include <cstring>

namespace zok {
namespace {

constexpr unsigned lz5_ring = 4096;
constexpr unsigned lz5_first_write = 4078;
// Window offset of ring position 0: the offset that will receive the first byte is ring
// position 4,078, and the window is a multiple of the ring.
constexpr unsigned lz5_preset_offset = window_size - lz5_first_write;

}  // namespace

void Lz5Decoder::open(DecoderContext& context) {
    bytes_ = &context.bytes;
    flags_left_ = 0;
    std::uint8_t* ring = reinterpret_cast<std::uint8_t*>(context.window) + lz5_preset_offset;
    unsigned k = 0;
    for (unsigned b = 0; b < 256; ++b) {
        std::memset(ring + k, static_cast<int>(b), 13);
        k += 13;
    }
    for (unsigned b = 0; b < 256; ++b) ring[k++] = static_cast<std::uint8_t>(b);
    for (unsigned b = 256; b-- > 0;) ring[k++] = static_cast<std::uint8_t>(b);
    std::memset(ring + k, 0, 128);
    k += 128;
    std::memset(ring + k, ' ', lz5_first_write - k);
    static_assert(lz5_preset_offset + lz5_first_write == window_size && window_size % lz5_ring == 0);
}

}  // namespace zok
