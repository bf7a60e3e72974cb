/*
 * Turns a list of literals and matches into Huffman-coded blocks, and can expand the same list
 * into the plain bytes a decoder should produce. For each block it notes which symbols occur,
 * derives canonical codes for characters and positions, sends the tables and then codes the tokens
 * with them. The blocks share one bit writer, so a block begins at the very bit where the one
 * before it ended, and only the end of the data is padded.
 */
#include "huffman_blocks.h"

#include <algorithm>
#include <bit>

namespace sfx_test {

namespace {

// 256 literals and 254 match lengths, 3 to 256.
constexpr unsigned char_symbols = 510;
// Classes 0 to 13: the largest stored distance, 8191, is 13 bits wide.
constexpr unsigned position_symbols = 14;

// Code-length code: symbols 0-12 four bits long, 13-18 five bits: a complete code.
constexpr unsigned length_code_symbols = 19;
// Complete because 13/16 + 6/32 = 1.
unsigned length_code_length(unsigned symbol) { return symbol < 13 ? 4 : 5; }

unsigned position_of(unsigned distance) { return distance == 0 ? 0 : static_cast<unsigned>(std::bit_width(distance)); }

// Complete code over the used symbols: with k of them and L = ceil(log2 k),
// the first 2^L - k get length L - 1, the others length L.
std::vector<std::uint8_t> complete_lengths(const std::vector<bool>& used) {
    // Needs at least two used symbols; write_block sends a single one in the constant form
    // instead. Five symbols give depth 3 and 8 - 5 = 3 shorter codes, so the lengths are 2, 2, 2,
    // 3, 3 and 3/4 + 2/8 = 1.
    std::vector<std::uint8_t> lengths(used.size(), 0);
    const auto k = static_cast<unsigned>(std::count(used.begin(), used.end(), true));
    const unsigned depth = static_cast<unsigned>(std::bit_width(k - 1));
    unsigned shorter = (1u << depth) - k;
    for (std::size_t s = 0; s < used.size(); ++s) {
        if (!used[s]) continue;
        lengths[s] = static_cast<std::uint8_t>(shorter > 0 ? depth - 1 : depth);
        if (shorter > 0) --shorter;
    }
    return lengths;
}

// Both vectors are indexed by symbol. A Code left empty stands for the constant form.
struct Code {
    std::vector<std::uint8_t> lengths;
    std::vector<unsigned> codes;
};

// Canonical codes: shorter first, ascending symbols within a length.
Code canonical(std::vector<std::uint8_t> lengths) {
    Code code{std::move(lengths), {}};
    code.codes.assign(code.lengths.size(), 0);
    // The next free code of the current length, doubled on the way to the next one. Lengths 2, 2,
    // 2, 3, 3 give 00, 01, 10, 110, 111.
    unsigned next = 0;
    for (unsigned length = 1; length <= 16; ++length) {
        for (std::size_t s = 0; s < code.lengths.size(); ++s) {
            if (code.lengths[s] == length) code.codes[s] = next++;
        }
        next <<= 1;
    }
    return code;
}

void put_code(BitWriter& bits, const Code& code, unsigned symbol) {
    if (code.lengths.empty()) return;  // constant: no bits
    bits.put(code.lengths[symbol], code.codes[symbol]);
}

// Lengths up to 6 take three bits. From 7 on, 111 is followed by a one for each step above 7 and a
// closing zero: 9 is sent as 111110.
void put_aux_length(BitWriter& bits, unsigned length) {
    if (length < 7) {
        bits.put(3, length);
        return;
    }
    bits.put(3, 7);
    for (unsigned i = 7; i < length; ++i) bits.put(1, 1);
    bits.put(1, 0);
}

}  // namespace

Token literal(std::uint8_t byte) { return {byte, 0}; }

Token match(unsigned length, unsigned distance_minus_one) {
    return {static_cast<std::uint16_t>(length + 253), static_cast<std::uint16_t>(distance_minus_one)};
}

Bytes expand_tokens(const std::vector<Token>& tokens) {
    Bytes out;
    for (const Token& token : tokens) {
        if (token.symbol < 256) {
            out.push_back(static_cast<std::uint8_t>(token.symbol));
            continue;
        }
        // The stored distance is one less than the real one, so 0 means the last byte. Copying
        // byte by byte lets a match read what it has just written: "a" and a match of length 3 at
        // distance 0 give "aaaa".
        const std::size_t from = out.size() - token.distance - 1;
        for (unsigned i = 0; i < token.symbol - 253u; ++i) out.push_back(out[from + i]);
    }
    return out;
}

void BitWriter::put(unsigned count, unsigned value) {
    // The highest of the count bits goes first, and bytes fill from the top. A count of 0 writes
    // nothing.
    for (unsigned i = count; i-- > 0;) {
        pending_ = (pending_ << 1) | ((value >> i) & 1);
        if (++pending_bits_ == 8) {
            bytes_.push_back(static_cast<std::uint8_t>(pending_));
            pending_ = 0;
            pending_bits_ = 0;
        }
    }
}

Bytes BitWriter::finish() {
    if (pending_bits_ > 0) put(8 - pending_bits_, 0);
    return bytes_;
}

void write_block(BitWriter& bits, const std::vector<Token>& tokens, const std::vector<std::uint8_t>& char_lengths) {
    std::vector<bool> chars_used(char_symbols, false);
    std::vector<bool> positions_used(position_symbols, false);
    for (const Token& token : tokens) {
        chars_used[token.symbol] = true;
        if (token.symbol >= 256) positions_used[position_of(token.distance)] = true;
    }
    // The field has 16 bits, so 65536 tokens are sent as 0 and a larger block does not fit.
    bits.put(16, static_cast<unsigned>(tokens.size() & 0xFFFF));

    // code-length code, sent whole
    bits.put(5, length_code_symbols);
    for (unsigned s = 0; s < length_code_symbols; ++s) {
        put_aux_length(bits, length_code_length(s));
        // Two extra bits after the third length belong to this table only; the position lengths
        // below go out without them.
        if (s == 2) bits.put(2, 0);
    }
    std::vector<std::uint8_t> length_lengths(length_code_symbols);
    for (unsigned s = 0; s < length_code_symbols; ++s)
        length_lengths[s] = static_cast<std::uint8_t>(length_code_length(s));
    const Code length_code = canonical(length_lengths);

    Code chars;
    const auto distinct_chars = std::count(chars_used.begin(), chars_used.end(), true);
    // Constant form: a count of 0 and then the symbol itself. chars stays empty, so the tokens
    // spend no bits on it. Given lengths are sent as a full table even for one symbol.
    if (distinct_chars == 1 && char_lengths.empty()) {
        bits.put(9, 0);
        bits.put(9, static_cast<unsigned>(std::find(chars_used.begin(), chars_used.end(), true) - chars_used.begin()));
    } else {
        // Given lengths must cover each symbol the tokens use, since a length of 0 would put no
        // bits for it.
        chars = canonical(char_lengths.empty() ? complete_lengths(chars_used) : char_lengths);
        std::size_t count = chars.lengths.size();
        while (count > 0 && chars.lengths[count - 1] == 0) --count;
        bits.put(9, static_cast<unsigned>(count));
        for (std::size_t s = 0; s < count; ++s) {
            // Length n travels as symbol n + 2, so 16 becomes 18, the last one. An unused
            // character is sent as a 0 of its own; symbols 1 and 2 do not occur.
            const unsigned t = chars.lengths[s] == 0 ? 0 : chars.lengths[s] + 2u;
            put_code(bits, length_code, t);
        }
    }

    Code positions;
    const auto distinct_positions = std::count(positions_used.begin(), positions_used.end(), true);
    if (distinct_positions <= 1) {
        // A block without matches names position 0, which no token then refers to.
        const auto only = std::find(positions_used.begin(), positions_used.end(), true);
        bits.put(4, 0);
        bits.put(4, only == positions_used.end() ? 0 : static_cast<unsigned>(only - positions_used.begin()));
    } else {
        positions = canonical(complete_lengths(positions_used));
        bits.put(4, position_symbols);
        for (unsigned s = 0; s < position_symbols; ++s) put_aux_length(bits, positions.lengths[s]);
    }

    for (const Token& token : tokens) {
        put_code(bits, chars, token.symbol);
        if (token.symbol < 256) continue;
        const unsigned p = position_of(token.distance);
        put_code(bits, positions, p);
        // The class gives the width, so the top bit is implied: distance 5 has class 3 and sends 5
        // - 4 = 1 in two bits. Classes 0 and 1 are exact already.
        if (p > 1) bits.put(p - 1, token.distance - (1u << (p - 1)));
    }
}

Bytes huffman_data(const std::vector<Token>& tokens, std::size_t block_size) {
    BitWriter bits;
    // block_size must not be 0, or the loop would never advance. Five tokens in blocks of two give
    // blocks of 2, 2 and 1.
    for (std::size_t start = 0; start < tokens.size(); start += block_size) {
        const std::size_t end = std::min(tokens.size(), start + block_size);
        write_block(bits, std::vector<Token>(tokens.begin() + static_cast<std::ptrdiff_t>(start),
                                             tokens.begin() + static_cast<std::ptrdiff_t>(end)));
    }
    return bits.finish();
}

}  // namespace sfx_test
