/*
 * Tests decoding of the qz3 method against a small block writer kept here, so the packed input
 * does not come from the codec's own encoder. Each block is a list of tokens: write_block turns it
 * into bits, expand turns the same list into plain bytes, and the tests compare the decoder's
 * output with those bytes. The same two functions build the codes for characters and for
 * positions.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "codec_test_support.h"

namespace zok::test {
namespace {

// A match of length 3 at distance 1 is {3, 0}. Lengths may go up to 287 and values up to 8191, the
// most that write_block's fields can carry.
struct Token {
    unsigned length;  // 0: a literal
    unsigned value;   // the byte, or the distance minus one
};

// A complete code over the used symbols: lengths L - 1 and L with L = ceil(log2 k).
std::vector<unsigned> balanced_lengths(unsigned n, const std::vector<unsigned>& used) {
    std::vector<unsigned> lengths(n, 0);
    const unsigned k = static_cast<unsigned>(used.size());
    // Five symbols give depth 3 and shorter = 8 - 5 = 3, so the lengths are 2, 2, 2, 3, 3. A
    // single symbol gets length 0, hence the separate form for it in write_block.
    unsigned depth = 0;
    while ((1u << depth) < k) ++depth;
    unsigned shorter = (1u << depth) - k;
    for (unsigned i = 0; i < k; ++i) lengths[used[i]] = i < shorter ? depth - 1 : depth;
    return lengths;
}

// Canonical codes: by length, then by symbol.
std::vector<unsigned> canonical_codes(const std::vector<unsigned>& lengths) {
    std::vector<unsigned> codes(lengths.size(), 0);
    unsigned code = 0;
    // Lengths 2, 2, 2, 3, 3 become 00, 01, 10, 110, 111: after three codes the counter is 3, and
    // doubling makes it 6.
    for (unsigned len = 1; len <= 16; ++len) {
        for (std::size_t s = 0; s < lengths.size(); ++s)
            if (lengths[s] == len) codes[s] = code++;
        code <<= 1;
    }
    return codes;
}

// The fixed position code of -qz3-, by ranges of symbols.
std::vector<unsigned> fixed_position_lengths() {
    // Each pair is a first symbol and a length. The last match wins, so the pairs must stay in
    // rising order: symbol 5 passes 0, 1 and 3 and ends with length 5.
    const std::pair<unsigned, unsigned> ranges[] = {{0, 2}, {1, 4}, {3, 5}, {6, 6}, {13, 7}, {31, 8}, {78, 9}};
    std::vector<unsigned> lengths(128);
    for (unsigned s = 0; s < 128; ++s)
        for (const auto& r : ranges)
            if (s >= r.first) lengths[s] = r.second;
    return lengths;
}

enum class Positions { own, fixed, all_zero };

// Length 3 becomes symbol 256 and length 31 becomes 284; from 32 up they share 285, and extra bits
// tell them apart.
unsigned char_symbol(const Token& t) { return t.length == 0 ? t.value : std::min(t.length + 253, 285u); }

// Writes one -qz3- block.
void write_block(Bits& out, const std::vector<Token>& tokens, Positions positions, unsigned count_field) {
    out.put(16, count_field);
    std::vector<unsigned> used_chars;
    std::vector<unsigned> used_positions;
    for (const auto& t : tokens) {
        used_chars.push_back(char_symbol(t));
        if (t.length != 0) used_positions.push_back(t.value / 64);
    }
    std::sort(used_chars.begin(), used_chars.end());
    used_chars.erase(std::unique(used_chars.begin(), used_chars.end()), used_chars.end());
    std::sort(used_positions.begin(), used_positions.end());
    used_positions.erase(std::unique(used_positions.begin(), used_positions.end()), used_positions.end());

    std::vector<unsigned> char_lengths(286, 0);
    if (used_chars.size() == 1) {
        // No prefix code has three one-bit codes, so this pattern can mark the short form.
        // char_lengths stays zero, so the tokens themselves then take no bits.
        for (int i = 0; i < 3; ++i) out.put(5, 0x10);  // three lengths of 1
        out.put(9, used_chars[0]);
    } else {
        char_lengths = balanced_lengths(286, used_chars);
        // A used symbol is a 1 bit and its length minus one in four bits: length 3 is 10010.
        for (unsigned len : char_lengths) {
            if (len == 0)
                out.put(1, 0);
            else
                out.put(5, 0x10 | (len - 1));
        }
    }
    std::vector<unsigned> pos_lengths(128, 0);
    switch (positions) {
    case Positions::fixed:
        out.put(1, 0);
        pos_lengths = fixed_position_lengths();
        break;
    case Positions::all_zero:
        // The lengths in pos_lengths stay zero here, so a match writes only the low six bits of
        // its position.
        out.put(1, 1);
        for (int i = 0; i < 3; ++i) out.put(4, 1);
        break;
    case Positions::own:
        out.put(1, 1);
        pos_lengths = balanced_lengths(128, used_positions);
        for (unsigned len : pos_lengths) out.put(4, len);
        break;
    }
    const auto char_codes = canonical_codes(char_lengths);
    const auto pos_codes = canonical_codes(pos_lengths);
    for (const auto& t : tokens) {
        unsigned c = char_symbol(t);
        out.put(char_lengths[c], char_codes[c]);
        if (t.length == 0) continue;
        if (c == 285) out.put(8, t.length + 253 - 285);
        unsigned j = t.value / 64;
        out.put(pos_lengths[j], pos_codes[j]);
        out.put(6, t.value % 64);
    }
}

Bytes expand(const std::vector<std::vector<Token>>& blocks) {
    Bytes out;
    for (const auto& block : blocks)
        for (const auto& t : block) {
            if (t.length == 0) {
                out.push_back(static_cast<std::uint8_t>(t.value));
                continue;
            }
            for (unsigned i = 0; i < t.length; ++i) {
                // Recomputed for each byte, so a match may overlap its own output: after "xy", {4,
                // 1} adds "xyxy". A distance reaching before the start wraps to a huge index and
                // yields a space.
                std::size_t from = out.size() - t.value - 1;
                out.push_back(from < out.size() ? out[from] : ' ');
            }
        }
    return out;
}

// The argument produced counts the bytes of earlier blocks too, so matches can reach back into
// them but not before the start of the output.
std::vector<Token> sample_tokens(unsigned seed, std::size_t count, std::size_t produced) {
    std::mt19937 rng(seed);
    std::vector<Token> tokens;
    for (std::size_t i = 0; i < count; ++i) {
        if (rng() % 3 != 0 || produced < 10) {
            tokens.push_back({0, static_cast<unsigned>('a' + rng() % 20)});
            ++produced;
        } else {
            auto length = static_cast<unsigned>(3 + rng() % 60);
            if (rng() % 10 == 0) length = 287;
            unsigned distance = static_cast<unsigned>(rng() % std::min<std::size_t>(produced, 8192));
            tokens.push_back({length, distance});
            produced += length;
        }
    }
    return tokens;
}

struct Qz3Case {
    const char* name;
    std::vector<std::vector<Token>> blocks;
    std::vector<Positions> positions;
};

TEST(CodecQz3, DecodesBlocksOfEveryForm) {
    std::vector<Token> first = sample_tokens(1, 700, 0);
    std::size_t produced = expand({first}).size();
    std::vector<Token> second = sample_tokens(2, 900, produced);
    std::vector<Token> one_symbol(50, Token{0, 'k'});
    std::vector<Token> with_long_matches = {{0, 'x'}, {0, 'y'}, {287, 1}, {286, 0}, {0, 'z'}, {100, 200}};
    const Qz3Case cases[] = {
        {"own position lengths", {first}, {Positions::own}},
        {"fixed position table", {first}, {Positions::fixed}},
        {"two blocks", {first, second}, {Positions::own, Positions::fixed}},
        {"one symbol", {one_symbol}, {Positions::fixed}},
        {"longest matches, all positions 0", {with_long_matches}, {Positions::all_zero}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bits out;
        for (std::size_t b = 0; b < c.blocks.size(); ++b)
            write_block(out, c.blocks[b], c.positions[b], static_cast<unsigned>(c.blocks[b].size()));
        std::vector<std::vector<Token>> expected_blocks = c.blocks;
        // Only the low six bits of a position were written, so {100, 200} must decode as {100, 8}.
        if (c.positions[0] == Positions::all_zero)
            for (auto& t : expected_blocks[0]) t.value = t.length == 0 ? t.value : t.value % 64;
        Bytes expected = expand(expected_blocks);
        Codec codec;
        EXPECT_EQ(decode_bytes(codec, 3, 13, out.finish(), static_cast<std::uint32_t>(expected.size())), expected);
    }
}

// A count field of 0 stands for 65,536 symbols.
TEST(CodecQz3, CountZeroIsABlockOf65536Symbols) {
    std::vector<Token> block(65536, Token{0, 'a'});
    // With 'a' alone the block would take the one-symbol form and spend no bits on its tokens; a
    // second symbol gives each token one bit.
    block[100] = Token{0, 'b'};
    Bits out;
    write_block(out, block, Positions::fixed, 0);
    // The second block decodes correctly only if the decoder leaves the first after exactly 65,536
    // symbols.
    std::vector<Token> next = {{0, 'c'}, {0, 'd'}};
    write_block(out, next, Positions::fixed, 2);
    Bytes expected = expand({block, next});
    Codec codec;
    EXPECT_EQ(decode_bytes(codec, 3, 13, out.finish(), static_cast<std::uint32_t>(expected.size())), expected);
}

}  // namespace
}  // namespace zok::test
