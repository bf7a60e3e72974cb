#pragma once
// The layout of a -qz4-/-qz5- block, shared by its decoder and its encoder: a 16-bit symbol
// count, the code-length code, the character code, the position code, then the symbols.
// Each code starts with the number of its lengths; 0 there means one symbol, given next.
namespace zok::block {

inline constexpr unsigned char_symbols = 510;     // the literals, then the match lengths
inline constexpr unsigned length_symbols = 19;    // the code that codes the character code's lengths
inline constexpr unsigned position_symbols = 14;  // a distance's bit count
inline constexpr unsigned char_count_bits = 9;
inline constexpr unsigned length_count_bits = 5;
inline constexpr unsigned position_count_bits = 4;
// After the code-length code's third length, 2 bits tell how many zero lengths follow.
inline constexpr unsigned length_code_skip_at = 3;
inline constexpr unsigned no_skip = ~0u;

}  // namespace zok::block
