#pragma once
#include <array>
#include <cstdint>

#include "codec/bit_reader.h"

namespace zok {

// Builds the lookup table and tree nodes of a canonical code of n symbols (code lengths up
// to 16, left-aligned codes, shorter codes first, equal lengths in symbol order). Table
// entries and branches hold a symbol (below n) or a node (n and up, numbered in creation
// order; node k's branches are zero_branch[k - n] and one_branch[k - n]); a table entry of a
// symbol carries its code length above bit table_length_shift. Returns false when a length
// is above 16 or the codes do not exactly fill the code space (all lengths 0 is allowed: the
// table is then all 0).
inline constexpr unsigned table_length_shift = 10;
bool build_decode_table(unsigned n, const std::uint8_t* lengths, unsigned table_bits, std::uint16_t* table,
                        std::uint16_t* zero_branch, std::uint16_t* one_branch);

// A decoder for one code of at most MaxSymbols symbols, TableBits bits per lookup; a code up
// to TableBits long takes one load.
template <unsigned TableBits, unsigned MaxSymbols>
struct DecodeTable {
    static constexpr unsigned number_mask = (1u << table_length_shift) - 1;
    static_assert(2 * MaxSymbols <= number_mask + 1, "symbols and nodes fit below the length");

    std::array<std::uint16_t, (1u << TableBits)> table{};
    std::array<std::uint8_t, MaxSymbols> lengths{};
    std::array<std::uint16_t, MaxSymbols> zero_branch{};
    std::array<std::uint16_t, MaxSymbols> one_branch{};
    unsigned symbols = MaxSymbols;

    // From `lengths` for an alphabet of n symbols; false when the lengths are no code.
    bool build(unsigned n) {
        symbols = n;
        return build_decode_table(n, lengths.data(), TableBits, table.data(), zero_branch.data(), one_branch.data());
    }
    // Every lookup yields v and uses no bits.
    void set_constant(unsigned n, unsigned v) {
        symbols = n;
        lengths.fill(0);
        table.fill(static_cast<std::uint16_t>(v));
    }
    // Bits: a BitReader, or a BitRun holding at least 32 bits.
    template <class Bits>
    unsigned lookup(Bits& bits) const {
        return decode(first_entry(bits), bits);
    }
    // A lookup in two steps: the table entry needs only the first TableBits bits in the
    // reader; decoding it needs what lookup needs, and the same bits ahead.
    template <class Bits>
    unsigned first_entry(const Bits& bits) const {
        return table[bits.peek(TableBits)];
    }
    template <class Bits>
    unsigned decode(unsigned entry, Bits& bits) const {
        // Only a symbol's entry carries a length: the others are a node, or the symbol of a
        // code that uses no bits.
        if (entry >> table_length_shift != 0) [[likely]] {
            bits.skip_bits(entry >> table_length_shift);
            return entry & number_mask;
        }
        unsigned symbol = entry;
        if (symbol < symbols) return symbol;
        std::uint32_t look = bits.peek(32);
        unsigned bit = 31 - TableBits;
        do {
            symbol = ((look >> bit) & 1) ? one_branch[symbol - symbols] : zero_branch[symbol - symbols];
            --bit;
        } while (symbol >= symbols);
        bits.skip_bits(lengths[symbol]);
        return symbol;
    }
};

// The fixed position codes: table 0 (64 symbols, -qz1-) and table 1 (128 symbols, -qz3-).
// Fills the first position_symbols lengths and left-aligned codes.
void load_fixed_lengths(unsigned table_number, unsigned position_symbols, std::uint8_t* lengths, std::uint16_t* codes);

// Position codes of -qz1- and -qz3-: a symbol j from an 8-bit table, then 6 plain bits.
using PositionTable = DecodeTable<8, 128>;

inline unsigned next_distance_fixed(const PositionTable& positions, BitReader& bits) {
    unsigned j = positions.lookup(bits);
    return 64 * j + bits.take_bits(6);
}

}  // namespace zok
