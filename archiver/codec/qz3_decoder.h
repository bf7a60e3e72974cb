/*
 * Hands out symbols and distances from blocks that each carry their own tables. open comes first;
 * next_symbol then reads a block header whenever the last block is used up, and next_distance
 * relies on the position table which that header set.
 */
#pragma once
#include <cstdint>

#include "codec/decoder.h"
#include "codec/huffman_table.h"

namespace zok {

// -qz3-: blocks with plainly sent character lengths and their own or the fixed position code.
class Qz3Decoder {
public:
    void open(DecoderContext& context) {
        bits_ = &context.bits;
        bits_->open(context.bytes);
        // With nothing left, the first next_symbol reads a header.
        block_symbols_left_ = 0;
    }
    unsigned next_symbol() {
        if (block_symbols_left_ == 0) read_block_header();
        --block_symbols_left_;
        unsigned c = chars_.lookup(*bits_);
        // 285 is extended by eight more bits: with 7 following it the symbol is 292, and the
        // highest is 540.
        if (c == 285) c += bits_->take_bits(8);
        return c;
    }
    unsigned next_distance(unsigned) { return next_distance_fixed(positions_, *bits_); }

private:
    void read_block_header();
    void read_char_lengths();
    void read_position_lengths();

    BitReader* bits_ = nullptr;
    std::uint32_t block_symbols_left_ = 0;
    DecodeTable<12, 286> chars_;
    PositionTable positions_;
};

}  // namespace zok
