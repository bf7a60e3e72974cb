#include "codec/crc16.h"

#include <immintrin.h>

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

std::uint32_t add_sliced(std::uint32_t crc, const std::uint8_t* data, std::size_t count) {
    const auto& t = sliced.t;
    while (count >= 8) {
        std::uint32_t lo = crc ^ (data[0] | (data[1] << 8));
        crc = t[7][lo & 0xFF] ^ t[6][lo >> 8] ^ t[5][data[2]] ^ t[4][data[3]] ^ t[3][data[4]] ^ t[2][data[5]] ^
              t[1][data[6]] ^ t[0][data[7]];
        data += 8;
        count -= 8;
    }
    while (count-- > 0) crc = t[0][(crc ^ *data++) & 0xFF] ^ (crc >> 8);
    return crc;
}

// Folding with carry-less multiplication. A 16-byte block is a polynomial whose first bit
// has the highest degree; carrying it n bits further along the data multiplies it by x^n,
// which modulo the CRC's polynomial is its first half times x^(n+64) and its second half
// times x^n, each taken modulo the polynomial: products short enough to add to the block
// found there. With the bits reflected, a carry-less product comes out multiplied by x, so
// the constants are x^(n+63) and x^(n-1). Four blocks fold side by side, 64 bytes a step.
constexpr std::uint64_t reflected_x_power_mod(unsigned n) {
    std::uint32_t r = 1;  // x^0, most significant coefficient first
    for (unsigned i = 0; i < n; ++i) {
        r <<= 1;
        if (r & 0x10000) r ^= 0x18005;  // x^16 + x^15 + x^2 + 1, the reflection of 0xA001
    }
    std::uint64_t reflected = 0;
    for (unsigned d = 0; d < 16; ++d)
        if (r >> d & 1) reflected |= std::uint64_t{1} << (63 - d);
    return reflected;
}

// The constants that carry a block n bits along: for its first half, for its second.
struct FoldConstants {
    std::uint64_t first_half;
    std::uint64_t second_half;
};
constexpr FoldConstants fold_constants(unsigned n) {
    return {reflected_x_power_mod(n + 63), reflected_x_power_mod(n - 1)};
}
constexpr FoldConstants carry_by_512 = fold_constants(512);
constexpr FoldConstants carry_by_128 = fold_constants(128);

__attribute__((target("pclmul,sse2"))) __m128i as_vector(FoldConstants constants) {
    return _mm_set_epi64x(static_cast<long long>(constants.second_half), static_cast<long long>(constants.first_half));
}

__attribute__((target("pclmul,sse2"))) __m128i fold(__m128i block, __m128i constants, const std::uint8_t* there) {
    __m128i first = _mm_clmulepi64_si128(block, constants, 0x00);
    __m128i second = _mm_clmulepi64_si128(block, constants, 0x11);
    return _mm_xor_si128(_mm_xor_si128(first, second), _mm_loadu_si128(reinterpret_cast<const __m128i*>(there)));
}

__attribute__((target("pclmul,sse2"))) std::uint32_t add_folded(std::uint32_t crc, const std::uint8_t*& data,
                                                                std::size_t& count) {
    const __m128i by_512 = as_vector(carry_by_512);
    const __m128i by_128 = as_vector(carry_by_128);
    __m128i blocks[4];
    for (unsigned i = 0; i < 4; ++i) blocks[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * i));
    // The running CRC joins the first 16 bits of the data; the data then stand for it.
    blocks[0] = _mm_xor_si128(blocks[0], _mm_cvtsi32_si128(static_cast<int>(crc)));
    data += 64;
    count -= 64;
    while (count >= 64) {
        for (unsigned i = 0; i < 4; ++i) blocks[i] = fold(blocks[i], by_512, data + 16 * i);
        data += 64;
        count -= 64;
    }
    std::array<std::uint8_t, 64> tail;
    for (unsigned i = 0; i < 4; ++i) _mm_storeu_si128(reinterpret_cast<__m128i*>(tail.data() + 16 * i), blocks[i]);
    __m128i block = blocks[0];
    for (unsigned i = 1; i < 4; ++i) block = fold(block, by_128, tail.data() + 16 * i);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(tail.data()), block);
    return add_sliced(0, tail.data(), 16);
}

bool cpu_has_carry_less_multiply() {
    __builtin_cpu_init();  // this may run before the compiler's own start-up code
    return __builtin_cpu_supports("pclmul");
}
const bool has_carry_less_multiply = cpu_has_carry_less_multiply();

}  // namespace

std::uint16_t Crc16::add(const std::uint8_t* data, std::size_t count) {
    std::uint32_t crc = value_;
    if (count >= 128 && has_carry_less_multiply) crc = add_folded(crc, data, count);
    value_ = static_cast<std::uint16_t>(add_sliced(crc, data, count));
    return value_;
}

}  // namespace zok
