#pragma once
#include <cstdint>

#include "codec/block_layout.h"
#include "codec/decoder.h"
#include "codec/huffman_table.h"

namespace zok {

// -qz4- and -qz5-: blocks, each with its own character and position codes.
class BlockDecoder {
public:
    void open(DecoderContext& context) {
        bits_ = &context.bits;
        bits_->open(context.bytes);
        block_symbols_left_ = 0;
    }
    unsigned next_symbol() {
        if (block_symbols_left_ == 0) read_block_header();
        --block_symbols_left_;
        return chars_.lookup(*bits_);
    }
    unsigned next_distance(unsigned) {
        unsigned p = aux_.lookup(*bits_);
        if (p == 0) return 0;
        return (1u << (p - 1)) + bits_->take_bits(p - 1);
    }

private:
    void read_block_header();
    void read_aux_lengths(unsigned max_count, unsigned count_bits, unsigned special_index);
    void read_char_lengths();

    BitReader* bits_ = nullptr;
    std::uint32_t block_symbols_left_ = 0;
    DecodeTable<12, block::char_symbols> chars_;
    DecodeTable<8, block::length_symbols> aux_;  // the code-length code, then the position code
};

}  // namespace zok
