/*
 * Reads the header at the start of a block: a symbol count, then the code lengths from which the
 * character table and the position table are built. The fields are taken from one bit stream, so
 * the order of the reads is part of the format.
 */
#include "codec/qz3_decoder.h"

#include <array>

namespace zok {
namespace {
constexpr unsigned char_symbols = 286;
constexpr unsigned position_symbols = 128;
}  // namespace

void Qz3Decoder::read_block_header() {
    unsigned count = bits_->take_bits(16);
    // 0 stands for 65536, which 16 bits cannot hold; a zero left here would make next_symbol's
    // decrement wrap.
    block_symbols_left_ = count == 0 ? 0x10000 : count;
    read_char_lengths();
    read_position_lengths();
}

// Three leading lengths of 1 cannot belong to a code; they announce a block of one symbol.
void Qz3Decoder::read_char_lengths() {
    chars_.lengths.fill(0);
    for (unsigned i = 0; i < char_symbols; ++i) {
        unsigned flag = bits_->take_bits(1);
        // The four bits hold the length less one: a value of 5 gives length 6, and lengths run
        // from 1 to 16.
        chars_.lengths[i] = static_cast<std::uint8_t>(flag == 1 ? bits_->take_bits(4) + 1 : 0);
        if (i == 2 && chars_.lengths[0] == 1 && chars_.lengths[1] == 1 && chars_.lengths[2] == 1) {
            unsigned v = bits_->take_bits(9);
            // Nine bits reach 511, but the symbols end at 285.
            check_data(v < char_symbols, *bits_);
            chars_.set_constant(char_symbols, v);
            return;
        }
    }
    check_data(chars_.build(char_symbols), *bits_);
}

void Qz3Decoder::read_position_lengths() {
    auto& lengths = positions_.lengths;
    if (bits_->take_bits(1) == 1) {
        lengths.fill(0);
        for (unsigned i = 0; i < position_symbols; ++i) {
            lengths[i] = static_cast<std::uint8_t>(bits_->take_bits(4));
            if (i == 2 && lengths[0] == 1 && lengths[1] == 1 && lengths[2] == 1) {
                // Unlike in the character code, no symbol follows the three ones; they are cleared
                // too before build runs.
                lengths.fill(0);
                break;
            }
        }
    } else {
        std::array<std::uint16_t, position_symbols> codes{};
        load_fixed_lengths(1, position_symbols, lengths.data(), codes.data());
    }
    check_data(positions_.build(position_symbols), *bits_);
}

}  // namespace zok
