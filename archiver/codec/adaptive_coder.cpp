/*
 * Puts the coders into the state they need before the first symbol: bit stream attached, character
 * tree reset, and positions set up from fixed lengths or, for Qz2Decoder, as an adaptive tree.
 */
#include "codec/adaptive_coder.h"

namespace zok {
namespace {

constexpr unsigned qz1_position_symbols = 64;
constexpr int qz1_longest_match = 60;
constexpr int qz2_longest_match = 256;

}  // namespace

void Qz1Decoder::open(DecoderContext& context) {
    bits_ = &context.bits;
    bits_->open(context.bytes);
    model_.init_char_model(AdaptiveModel::qz1_symbols, qz1_longest_match);
    std::array<std::uint16_t, qz1_position_symbols> codes{};
    load_fixed_lengths(0, qz1_position_symbols, positions_.lengths.data(), codes.data());
    positions_.build(qz1_position_symbols);
}

void Qz2Decoder::open(DecoderContext& context) {
    bits_ = &context.bits;
    restored_count_ = &context.restored_count;
    bits_->open(context.bytes);
    model_.init_char_model(AdaptiveModel::qz2_symbols, qz2_longest_match);
    // Must follow init_char_model, which resets the block labels both trees draw from; the reverse
    // order would wipe the position root's label.
    model_.init_pos_model(context.dictionary_bits);
}

void Qz1Encoder::open(EncoderContext& context) {
    bits_ = &context.bits;
    model_.init_char_model(AdaptiveModel::qz1_symbols, qz1_longest_match);
    load_fixed_lengths(0, position_symbols, position_lengths_.data(), position_codes_.data());
}

}  // namespace zok
