/*
 * Provides the CRC-16 for member data, with its lookup table computed at compile time. The running
 * value carries over between calls, so data may be added in pieces of any size with the same
 * result until reset starts a new sum.
 */
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace zok {

// Reflected, table-driven CRC-16 with initial value 0 and no final inversion.
using CrcLookup = std::array<std::uint16_t, 256>;

constexpr CrcLookup build_crc_lookup(std::uint16_t poly) {
    CrcLookup table{};
    for (unsigned i = 0; i < 256; ++i) {
        std::uint16_t v = static_cast<std::uint16_t>(i);
        for (int k = 0; k < 8; ++k)
            v = (v & 1) ? static_cast<std::uint16_t>((v >> 1) ^ poly) : static_cast<std::uint16_t>(v >> 1);
        table[i] = v;
    }
    return table;
}

inline constexpr std::uint16_t member_crc_poly = 0xA001;

// The running CRC of member data (CRC-16/ARC).
class Crc16 {
public:
    void reset() { value_ = 0; }
    std::uint16_t value() const { return value_; }
    std::uint16_t add(const std::uint8_t* data, std::size_t count);
    // The low byte of the value, mixed with b, picks the table entry that replaces eight shift
    // steps.
    void add_byte(std::uint8_t b) {
        value_ = static_cast<std::uint16_t>(arc_lookup_[(value_ ^ b) & 0xFF] ^ (value_ >> 8));
    }

private:
    static constexpr CrcLookup arc_lookup_ = build_crc_lookup(member_crc_poly);
    std::uint16_t value_ = 0;
};

}  // namespace zok
