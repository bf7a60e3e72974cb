#include <gtest/gtest.h>

#include <algorithm>

#include "codec/sliding_dictionary.h"
#include "codec_test_support.h"

namespace zok::test {
namespace {

struct SearchCase {
    const char* name;
    unsigned dictionary_bits;
    unsigned longest_match;
    Bytes data;
};

Bytes few_letters(std::size_t size, unsigned letters, unsigned seed) {
    std::mt19937 rng(seed);
    Bytes out;
    while (out.size() < size) {
        auto b = static_cast<std::uint8_t>('a' + rng() % letters);
        std::size_t run = rng() % 9 == 0 ? rng() % 400 : 1;
        out.insert(out.end(), run, b);
    }
    out.resize(size);
    return out;
}

// After every step the tree must have found a longest match among the strings it holds:
// the previous D - 1 positions, as far back as the member reaches.
TEST(CodecDictionary, EveryPositionGetsALongestMatch) {
    const SearchCase cases[] = {
        {"two letters, 8 KiB", 13, 256, few_letters(18000, 2, 1)},
        {"three letters, 4 KiB", 12, 256, few_letters(10000, 3, 2)},
        {"text, 8 KiB", 13, 256, text_like(18000, 3)},
        {"binary, 4 KiB, short matches", 12, 60, binary_like(10000, 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const unsigned d = 1u << c.dictionary_bits;
        SlidingDictionary dict(c.dictionary_bits, c.longest_match);
        FileStream in;
        in.open_memory(c.data, "input");
        Crc16 crc;
        dict.begin_member(in, static_cast<std::uint32_t>(c.data.size()), crc, nullptr, nullptr);
        dict.reset_dictionary();
        dict.first_fill();
        dict.match_length = 0;
        dict.update_tree();
        std::size_t inserted = 0;
        std::size_t failures = 0;
        while (dict.bytes_ahead > 1 && failures < 5) {
            ++inserted;
            dict.advance();
            const std::uint8_t* text = dict.source_buffer();
            const unsigned p = dict.cursor;
            unsigned best = 0;
            const std::size_t reach = std::min<std::size_t>(d - 1, inserted);
            for (unsigned back = 1; back <= reach; ++back) {
                unsigned n = 0;
                while (n < c.longest_match && text[p - back + n] == text[p + n]) ++n;
                best = std::max(best, n);
            }
            if (best < 2) best = dict.match_length;  // below two bytes the length is not a search result
            unsigned found = dict.match_length;
            unsigned from = dict.match_position;
            bool in_window = from < p && p - from <= reach;
            bool equal = in_window && std::equal(text + from, text + from + found, text + p);
            if (found != best || (found >= 2 && !equal)) {
                ++failures;
                ADD_FAILURE() << "at " << inserted << ": found " << found << " at distance " << p - from
                              << ", longest is " << best;
            }
        }
        EXPECT_EQ(crc.value(), crc_of(c.data));
    }
}

}  // namespace
}  // namespace zok::test
