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
    unsigned dictionary_bits;  // 0: no dictionary
    unsigned longest_match;    // 0: none
    unsigned length_offset;    // match length = match code - length offset
};

// Method numbers are the positions in this table.
inline constexpr std::array<Method, 9> method_table{{
    {"-qz0-", 0, 0, 0},
    {"-qz1-", 12, 60, 253},
    {"-qz2-", 13, 287, 253},
    {"-qz3-", 13, 287, 253},
    {"-qz4-", 12, 256, 253},
    {"-qz5-", 13, 256, 253},
    {"-lzs-", 11, 17, 254},
    {"-lz5-", 12, 18, 253},
    {"-lz4-", 0, 0, 0},
}};

inline constexpr unsigned method_stored = 0;
inline constexpr unsigned method_qz1 = 1;
inline constexpr unsigned method_qz4 = 4;
inline constexpr unsigned method_qz5 = 5;

std::optional<unsigned> find_method(std::string_view identifier);

// The routines of each method number; null where the data are a plain copy or never written.
extern const std::array<DecodeRoutine, 9> decoder_routines;
extern const std::array<EncodeRoutine, 9> encoder_routines;

}  // namespace zok
