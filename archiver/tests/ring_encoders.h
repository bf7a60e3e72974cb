#pragma once
// Test-only encoders for the read-only ring methods -lzs- and -lz5-: they write what the
// decoders read, from a list of tokens or from a greedy parse (shared with -qz2- tests).
#include <algorithm>
#include <cstdint>
#include <vector>

#include "../../tools/lzh_pack/bit_sink.h"

namespace zok::test {

struct RingToken {
    bool literal;
    std::uint8_t byte;  // literal
    unsigned position;  // match: absolute ring position
    unsigned length;    // match
};

inline RingToken literal(std::uint8_t b) { return {true, b, 0, 0}; }
inline RingToken match_at(unsigned position, unsigned length) { return {false, 0, position, length}; }

struct RingMethod {
    unsigned ring_size;
    unsigned first_write;
    unsigned shortest;
    unsigned longest;
};
inline constexpr RingMethod lzs_ring{2048, 2031, 2, 17};
inline constexpr RingMethod lz5_ring{4096, 4078, 3, 18};

// A literal, or a match of `length` bytes starting `distance` bytes back.
struct LzToken {
    bool literal;
    std::uint8_t byte;
    unsigned length;
    unsigned distance;
};

// Literals and the longest matches on earlier bytes of `data` within `window` bytes.
inline std::vector<LzToken> greedy_parse(const std::vector<std::uint8_t>& data, unsigned window, unsigned shortest,
                                         unsigned longest) {
    std::vector<LzToken> tokens;
    for (std::size_t i = 0; i < data.size();) {
        unsigned best = 0;
        std::size_t from = 0;
        for (std::size_t j = i > window ? i - window : 0; j < i; ++j) {
            unsigned n = 0;
            while (n < longest && i + n < data.size() && data[j + n] == data[i + n]) ++n;
            if (n > best) {
                best = n;
                from = j;
            }
        }
        if (best >= shortest) {
            tokens.push_back({false, 0, best, static_cast<unsigned>(i - from)});
            i += best;
        } else {
            tokens.push_back({true, data[i++], 0, 0});
        }
    }
    return tokens;
}

// The same parse with each match named by the ring position of its source.
inline std::vector<RingToken> greedy_ring_parse(const std::vector<std::uint8_t>& data, RingMethod m) {
    std::vector<RingToken> tokens;
    std::size_t at = 0;
    for (const LzToken& t : greedy_parse(data, m.ring_size, m.shortest, m.longest)) {
        if (t.literal) {
            tokens.push_back(literal(t.byte));
            ++at;
        } else {
            tokens.push_back(
                match_at(static_cast<unsigned>((at - t.distance + m.first_write) % m.ring_size), t.length));
            at += t.length;
        }
    }
    return tokens;
}

inline std::vector<std::uint8_t> encode_lzs(const std::vector<RingToken>& tokens) {
    BitSink bits;
    for (const auto& t : tokens) {
        if (t.literal) {
            bits.put(1, 1);
            bits.put(t.byte, 8);
        } else {
            bits.put(0, 1);
            bits.put(t.position, 11);
            bits.put(t.length - 2, 4);
        }
    }
    return bits.finish();
}

inline std::vector<std::uint8_t> encode_lz5(const std::vector<RingToken>& tokens) {
    std::vector<std::uint8_t> out;
    for (std::size_t group = 0; group < tokens.size(); group += 8) {
        const std::size_t flag_at = out.size();
        out.push_back(0);
        for (std::size_t k = 0; k < 8 && group + k < tokens.size(); ++k) {
            const auto& t = tokens[group + k];
            if (t.literal) {
                out[flag_at] = static_cast<std::uint8_t>(out[flag_at] | (1u << k));
                out.push_back(t.byte);
            } else {
                out.push_back(static_cast<std::uint8_t>(t.position));
                out.push_back(static_cast<std::uint8_t>(((t.position >> 4) & 0xF0) | (t.length - 3)));
            }
        }
    }
    return out;
}

}  // namespace zok::test
