#pragma once
#include <array>
#include <cstdint>

#include "codec/adaptive_model.h"
#include "codec/decoder.h"
#include "codec/encoder.h"
#include "codec/huffman_table.h"

namespace zok {

// next_symbol_adaptive: walks the character tree bit by bit, updates the model, and widens
// the escape symbol by 8 more bits.
inline unsigned next_symbol_adaptive(AdaptiveModel& model, BitReader& bits) {
    int symbol = model.walk(0, [&bits] { return static_cast<int>(bits.take_bits(1)); });
    model.count_char(symbol);
    if (symbol == model.escape_symbol()) symbol += static_cast<int>(bits.take_bits(8));
    return static_cast<unsigned>(symbol);
}

// -qz1-: adaptive characters, positions from the fixed table 0.
class Qz1Decoder {
public:
    void open(DecoderContext& context);
    unsigned next_symbol() { return next_symbol_adaptive(model_, *bits_); }
    unsigned next_distance(unsigned) { return next_distance_fixed(positions_, *bits_); }

private:
    BitReader* bits_ = nullptr;
    AdaptiveModel model_;
    PositionTable positions_;
};

// -qz2-: adaptive characters and an adaptive position tree that grows with the output.
class Qz2Decoder {
public:
    void open(DecoderContext& context);
    unsigned next_symbol() { return next_symbol_adaptive(model_, *bits_); }
    // The position's high bits through the position tree, which first takes in the positions
    // the restored bytes have made reachable; six low bits follow as they are.
    unsigned next_distance(unsigned) {
        model_.grow_pos_tree(*restored_count_);
        const int leaf = model_.walk(AdaptiveModel::pos_root, [this] { return static_cast<int>(bits_->take_bits(1)); });
        const int p = leaf - AdaptiveModel::pos_symbol_base;
        model_.count_pos(p);
        return 64 * static_cast<unsigned>(p) + bits_->take_bits(6);
    }

private:
    BitReader* bits_ = nullptr;
    const std::uint32_t* restored_count_ = nullptr;
    AdaptiveModel model_;
};

// The -qz1- encoder: the code of each symbol is the path to its leaf in the adaptive tree.
class Qz1Encoder {
public:
    void open(EncoderContext& context);
    void put_symbol(unsigned c, unsigned distance_minus_one) {
        const auto code = model_.char_code(static_cast<int>(c));
        if (code.length > 16) {
            bits_->emit_bits(16, code.bits >> (code.length - 16));
            bits_->emit_bits(static_cast<unsigned>(code.length - 16), code.bits);
        } else {
            bits_->emit_bits(static_cast<unsigned>(code.length), code.bits);
        }
        model_.count_char(static_cast<int>(c));
        if (c >= 256) {
            const unsigned j = distance_minus_one / 64;
            bits_->emit_code(position_lengths_[j], position_codes_[j]);
            bits_->emit_bits(6, distance_minus_one);
        }
    }
    void close() { bits_->close(); }

private:
    static constexpr unsigned position_symbols = 64;

    BitWriter* bits_ = nullptr;
    AdaptiveModel model_;
    std::array<std::uint8_t, position_symbols> position_lengths_{};
    std::array<std::uint16_t, position_symbols> position_codes_{};
};

}  // namespace zok
