/*
 * Reads the header of a compressed block and builds from it the tables that next_symbol and
 * next_distance decode with. The order of the three codes matters: the first is needed to read the
 * character lengths, and its table is then overwritten with the position code.
 */
#include "codec/block_decoder.h"

namespace zok {

void BlockDecoder::read_block_header() {
    unsigned count = bits_->take_bits(16);
    // The count has 16 bits, so 0 stands for 65,536 symbols.
    block_symbols_left_ = count == 0 ? 0x10000 : count;
    read_aux_lengths(block::length_symbols, block::length_count_bits, block::length_code_skip_at);
    read_char_lengths();
    read_aux_lengths(block::position_symbols, block::position_count_bits, block::no_skip);
}

void BlockDecoder::read_aux_lengths(unsigned max_count, unsigned count_bits, unsigned special_index) {
    unsigned count = bits_->take_bits(count_bits);
    check_data(count <= max_count, *bits_);
    if (count == 0) {
        unsigned v = bits_->take_bits(count_bits);
        check_data(v < max_count, *bits_);
        aux_.set_constant(max_count, v);
        return;
    }
    aux_.lengths.fill(0);
    unsigned i = 0;
    while (i < count) {
        unsigned v = bits_->take_bits(3);
        if (v == 7) {
            // Lengths from 7 up continue in unary: 111 then 0 is 7, 111 then 110 is 9.
            while (bits_->take_bits(1) == 1) {
                ++v;
                check_data(v <= 16, *bits_);
            }
        }
        aux_.lengths[i++] = static_cast<std::uint8_t>(v);
        if (i == special_index) {
            unsigned zeros = bits_->take_bits(2);
            check_data(i + zeros <= max_count, *bits_);
            i += zeros;  // those lengths are already 0
        }
    }
    check_data(aux_.build(max_count), *bits_);
}

void BlockDecoder::read_char_lengths() {
    unsigned count = bits_->take_bits(block::char_count_bits);
    check_data(count <= block::char_symbols, *bits_);
    if (count == 0) {
        unsigned v = bits_->take_bits(block::char_count_bits);
        check_data(v < block::char_symbols, *bits_);
        chars_.set_constant(block::char_symbols, v);
        return;
    }
    chars_.lengths.fill(0);
    unsigned i = 0;
    while (i < count) {
        unsigned t = aux_.lookup(*bits_);
        if (t <= 2) {
            // Symbol 1 covers 3 to 18 zeros and symbol 2 covers 20 to 531; the encoder writes 19
            // as a single zero plus 18.
            unsigned zeros = t == 0 ? 1 : t == 1 ? bits_->take_bits(4) + 3 : bits_->take_bits(9) + 20;
            check_data(i + zeros <= block::char_symbols, *bits_);
            i += zeros;
        } else {
            chars_.lengths[i++] = static_cast<std::uint8_t>(t - 2);
        }
    }
    check_data(chars_.build(block::char_symbols), *bits_);
}

}  // namespace zok
