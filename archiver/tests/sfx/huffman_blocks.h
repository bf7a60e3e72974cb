#pragma once
// Packed data of -qz4-/-qz5- members assembled from tokens, block by block,
// with simple complete codes: the stub's decoder is checked against the block
// layout, not against the archiver's encoder.
#include "sfx_file.h"

#include <cstdint>
#include <vector>

namespace sfx_test {

struct Token {
    std::uint16_t symbol;    // 0-255 a literal, 256-509 a match of length symbol - 253
    std::uint16_t distance;  // a match's distance minus one (0-8191)
};

Token literal(std::uint8_t byte);
Token match(unsigned length, unsigned distance_minus_one);

// The bytes the tokens stand for.
Bytes expand_tokens(const std::vector<Token>& tokens);

class BitWriter {
public:
    void put(unsigned count, unsigned value);
    Bytes finish();

private:
    Bytes bytes_;
    unsigned pending_ = 0;
    unsigned pending_bits_ = 0;
};

// One block of the tokens. A code with one symbol is sent in its constant form.
// char_lengths, when given, replaces the character code lengths that are sent.
void write_block(BitWriter& bits, const std::vector<Token>& tokens, const std::vector<std::uint8_t>& char_lengths = {});

// The tokens in blocks of at most block_size tokens, padded to whole bytes.
Bytes huffman_data(const std::vector<Token>& tokens, std::size_t block_size);

}  // namespace sfx_test
