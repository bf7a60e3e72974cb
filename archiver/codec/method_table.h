#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace zok {

struct DecodeRun;
struct EncodeRun;
using DecodeRoutine = void (*)(DecodeRun&);
using EncodeRoutine = void (*)(EncodeRun&);

struct Method {
    std::string_view identifier;
    bool stored;               // the data are a plain copy of the file
    unsigned dictionary_bits;  // 0: no dictionary
    unsigned longest_match;    // 0: none
    unsigned length_offset;    // match length = match code - length offset
};

// Method numbers are the positions in this table.
inline constexpr std::array<Method, 9> method_table{{
    {"-qz0-", true, 0, 0, 0},
    {"-qz1-", false, 12, 60, 253},
    {"-qz2-", false, 13, 287, 253},
    {"-qz3-", false, 13, 287, 253},
    {"-qz4-", false, 12, 256, 253},
    {"-qz5-", false, 13, 256, 253},
    {"-lzs-", false, 11, 17, 254},
    {"-lz5-", false, 12, 18, 253},
    {"-lz4-", true, 0, 0, 0},
}};

inline constexpr unsigned method_stored = 0;
inline constexpr unsigned method_qz1 = 1;
inline constexpr unsigned method_qz4 = 4;
inline constexpr unsigned method_qz5 = 5;

std::optional<unsigned> find_method(std::string_view identifier);

// A member's progress is reported once per 2^bits bytes: the dictionary's size, 8 KiB for a
// plain copy.
inline unsigned progress_block_bits(unsigned method) {
    const unsigned bits = method_table[method].dictionary_bits;
    return bits == 0 ? 13 : bits;
}

// The routines of each method number; null where the data are a plain copy or never written.
extern const std::array<DecodeRoutine, method_table.size()> decoder_routines;
extern const std::array<EncodeRoutine, method_table.size()> encoder_routines;

}  // namespace zok
