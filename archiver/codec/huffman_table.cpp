/*
 * Turns code lengths into the table and branch arrays that DecodeTable::lookup reads, and expands
 * the built-in position codes. Codes are kept as left-aligned 16-bit values, so the top table_bits
 * bits of a code index the table and its remaining bits steer a walk through the branches. Short
 * codes are placed first, since the slots after them are the ones that lead to nodes.
 */
#include "codec/huffman_table.h"

#include <algorithm>

namespace zok {

bool build_decode_table(unsigned n, const std::uint8_t* lengths, unsigned table_bits, std::uint16_t* table,
                        std::uint16_t* zero_branch, std::uint16_t* one_branch) {
    std::array<std::uint32_t, 18> count{};
    for (unsigned i = 0; i < n; ++i) {
        if (lengths[i] > 16) return false;
        ++count[lengths[i]];
    }
    std::array<std::uint32_t, 18> start{};
    // start[i] becomes the first code of length i and start[17] the end of the last: lengths 1, 2,
    // 2 give 0, 0x8000 and the end 0x10000, a full code.
    for (unsigned i = 1; i <= 16; ++i) start[i + 1] = start[i] + (count[i] << (16 - i));
    const std::uint32_t table_size = 1u << table_bits;
    if (start[17] == 0) {
        std::fill(table, table + table_size, std::uint16_t{0});
        return true;
    }
    if (start[17] != 0x10000) return false;

    const unsigned shift = 16 - table_bits;
    for (unsigned i = 0; i < n; ++i) {
        unsigned len = lengths[i];
        if (len == 0 || len > table_bits) continue;
        // With 8 table bits the length-2 code 0x8000 owns slots 0x80 to 0xBF.
        std::uint32_t first = start[len] >> shift;
        std::fill(table + first, table + first + (1u << (table_bits - len)),
                  static_cast<std::uint16_t>(i | len << table_length_shift));
        start[len] += 1u << (16 - len);
    }
    std::uint32_t filled = start[table_bits + 1] >> shift;
    std::fill(table + filled, table + table_size, std::uint16_t{0});

    unsigned next_node = n;
    for (unsigned i = 0; i < n; ++i) {
        unsigned len = lengths[i];
        if (len <= table_bits) continue;
        std::uint32_t k = start[len];
        start[len] += 1u << (16 - len);
        std::uint16_t* slot = &table[k >> shift];
        for (unsigned b = len - table_bits; b > 0; --b) {
            // Node numbers begin at n, so 0 can mean an empty slot. The leaf of symbol 0 is stored
            // as 0 too, but in a full prefix code no other code passes through it.
            if (*slot == 0) {
                zero_branch[next_node - n] = 0;
                one_branch[next_node - n] = 0;
                *slot = static_cast<std::uint16_t>(next_node++);
            }
            unsigned node = *slot - n;
            bool one = (k >> (16 - table_bits - (len - table_bits - b) - 1)) & 1;
            slot = one ? &one_branch[node] : &zero_branch[node];
        }
        *slot = static_cast<std::uint16_t>(i);
    }
    return true;
}

namespace {

// A first length, then the symbols at which the length grows by one, ending with 0.
constexpr std::array<std::array<std::uint8_t, 10>, 2> fixed_tables{{
    {3, 1, 4, 12, 24, 48, 0},
    {2, 1, 1, 3, 6, 13, 31, 78, 0},
}};

}  // namespace

void load_fixed_lengths(unsigned table_number, unsigned position_symbols, std::uint8_t* lengths, std::uint16_t* codes) {
    const auto& t = fixed_tables[table_number];
    unsigned length = t[0];
    std::uint32_t weight = 1u << (16 - length);
    std::uint32_t code = 0;
    unsigned next = 1;
    for (unsigned i = 0; i < position_symbols; ++i) {
        // A repeated entry lengthens twice at one symbol: table 1 gives symbol 0 two bits and
        // symbol 1 four. The closing 0 cannot match, as i is past 0 by then.
        while (t[next] == i) {
            ++length;
            weight >>= 1;
            ++next;
        }
        lengths[i] = static_cast<std::uint8_t>(length);
        codes[i] = static_cast<std::uint16_t>(code);
        code += weight;
    }
}

}  // namespace zok
