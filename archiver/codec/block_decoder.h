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
    unsigned next_distance(unsigned) { return decode_distance(*bits_); }

    // The symbols of a run of the member loop (decode_loop.h), which refills once per
    // symbol: a symbol with its distance takes at most 44 bits, so the 56 of a refill leave
    // at least the symbol_entry_bits that the next symbol's entry needs.
    BitRun begin_run() const { return bits_->begin_run(); }
    void end_run(const BitRun& run) { bits_->end_run(run); }
    std::uint32_t symbols_left_in_block() const { return block_symbols_left_; }
    void took_symbols(std::uint32_t count) { block_symbols_left_ -= count; }
    static constexpr unsigned symbol_entry_bits = 12;
    template <class Bits>
    unsigned symbol_entry(const Bits& bits) const {
        return chars_.first_entry(bits);
    }
    template <class Bits>
    unsigned decode_symbol(unsigned entry, Bits& bits) const {
        return chars_.decode(entry, bits);
    }
    template <class Bits>
    unsigned decode_distance(Bits& bits) {
        unsigned p = aux_.lookup(bits);
        if (p == 0) return 0;
        return (1u << (p - 1)) + bits.take_bits(p - 1);
    }

private:
    void read_block_header();
    void read_aux_lengths(unsigned max_count, unsigned count_bits, unsigned special_index);
    void read_char_lengths();

    BitReader* bits_ = nullptr;
    std::uint32_t block_symbols_left_ = 0;
    DecodeTable<symbol_entry_bits, block::char_symbols> chars_;
    DecodeTable<8, block::length_symbols> aux_;  // the code-length code, then the position code
};

}  // namespace zok
