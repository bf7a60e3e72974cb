#pragma once
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "codec/adaptive_model.h"
#include "bit_sink.h"

namespace zok {

// Writes literals and matches as -qz2- data: the mirror of the -qz2- decoder, with the same
// adaptive models updated in the same order.
class Qz2Writer {
public:
    static constexpr int longest_match = 287;
    static constexpr int length_offset = 253;

    explicit Qz2Writer(unsigned dictionary_bits) {
        model_.init_char_model(AdaptiveModel::qz2_symbols, 256);
        model_.init_pos_model(dictionary_bits);
    }

    void put_literal(std::uint8_t b) {
        put_char(b);
        ++restored_;
    }

    // A match may reach back before the first byte (into the initial spaces), but its
    // position symbol must already be in the position tree.
    void put_match(int length, std::uint32_t distance_minus_one) {
        if (length < 3 || length > longest_match) throw std::invalid_argument("match length out of range");
        put_char(length + length_offset);
        model_.grow_pos_tree(restored_);
        const int p = static_cast<int>(distance_minus_one / 64);
        if (p >= model_.pos_symbols()) throw std::invalid_argument("match position not yet codable");
        put_code(model_.pos_code(p));
        model_.count_pos(p);
        bits_.put(distance_minus_one & 63, 6);
        restored_ += static_cast<std::uint32_t>(length);
    }

    std::vector<std::uint8_t> finish() { return bits_.finish(); }

private:
    void put_char(int c) {
        const int escape = model_.escape_symbol();
        const int symbol = c < escape ? c : escape;
        put_code(model_.char_code(symbol));
        model_.count_char(symbol);
        if (symbol == escape) bits_.put(static_cast<std::uint32_t>(c - escape), 8);
    }
    void put_code(AdaptiveModel::Code code) { bits_.put(code.bits, code.length); }

    AdaptiveModel model_;
    BitSink bits_;
    std::uint32_t restored_ = 0;
};

}  // namespace zok
