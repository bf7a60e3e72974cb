#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "codec/block_layout.h"
#include "codec/encoder.h"

namespace zok {

// Builds a length-limited (16-bit) canonical Huffman code for n symbols from their
// frequencies (freq has room for the 2n - 1 nodes); returns the root node (n or more), or
// the only symbol (0 when none occurs), whose length and code are then 0.
class CodeBuilder {
public:
    unsigned build_code(unsigned n, std::uint16_t* freq, std::uint8_t* lengths, std::uint16_t* codes);

private:
    void settle_heap(unsigned i, const std::uint16_t* freq);
    void count_depths(unsigned root, unsigned n);

    std::array<std::uint16_t, 511> heap_{};
    unsigned heap_size_ = 0;
    std::array<std::uint16_t, 510> leaf_order_{};
    std::array<std::uint16_t, 1019> zero_branch_{};
    std::array<std::uint16_t, 1019> one_branch_{};
    std::array<std::uint16_t, 18> length_count_{};
};

// -qz5- and -qz4-: symbols are buffered and written in blocks, each with codes of its own.
class BlockEncoder {
public:
    void open(EncoderContext& context);
    void put_symbol(unsigned c, unsigned distance_minus_one);
    void close();

private:
    void write_block();
    void count_length_symbols(unsigned n);
    void write_char_lengths(unsigned n);
    void write_aux_lengths(unsigned n, unsigned count_bits, unsigned special_index);
    unsigned used_char_lengths() const;

    BitWriter* bits_ = nullptr;
    std::uint8_t* buffer_ = nullptr;
    std::size_t buffer_size_ = 0;
    std::size_t buffer_used_ = 0;
    std::size_t group_flag_at_ = 0;
    std::uint8_t group_mask_ = 0x01;

    CodeBuilder builder_;
    std::array<std::uint16_t, 1019> char_freq_{};
    std::array<std::uint16_t, 27> pos_freq_{};
    std::array<std::uint16_t, 37> lencode_freq_{};
    std::array<std::uint8_t, block::char_symbols> char_lengths_{};
    std::array<std::uint16_t, block::char_symbols> char_codes_{};
    std::array<std::uint8_t, block::length_symbols> aux_lengths_{};
    std::array<std::uint16_t, block::length_symbols> aux_codes_{};
};

}  // namespace zok
