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

// A parse that starts later builds its tree from the positions before it. The tree at a
// position holds the window's strings, but its newest positions and the marks of those not
// yet carried up depend on older history: on text a tree built over 32 windows still differs
// from the tree of the whole member, on random bytes two windows give the same tree. So a
// later parse cannot be known to find the same matches.
TEST(CodecDictionary, TheTreeAtAPositionDependsOnHistoryOlderThanTheWindow) {
    constexpr unsigned bits = 13;
    constexpr std::size_t window = std::size_t{1} << bits;
    constexpr std::size_t at = 48 * window;
    struct StateCase {
        const char* name;
        Bytes data;
        std::size_t windows_before;
        bool same;
    };
    const StateCase cases[] = {
        {"random, two windows", random_bytes(at + window, 1), 2, true},
        {"binary, four windows", binary_like(at + window, 2), 4, true},
        {"text, one window", text_like(at + window, 3), 1, false},
        {"text, 32 windows", text_like(at + window, 3), 32, false},
        {"period of the window, 32 windows", periodic(at + window, window, 4), 32, false},
    };
    // The tree with every position from `start` up to `at` inserted, as the parse inserts them.
    auto tree_from = [](SlidingDictionary& dict, const FileStream& in, std::size_t start, std::size_t size) {
        dict.reset_dictionary();
        dict.begin_segment(in, start, static_cast<std::uint32_t>(size - start), nullptr);
        dict.first_fill();
        dict.match_length = 0;
        dict.update_tree();
        for (std::size_t position = start + 1; position < at; ++position) dict.advance();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FileStream in;
        in.open_memory(c.data, "input");
        SlidingDictionary whole(bits, 256);
        tree_from(whole, in, 0, c.data.size());
        SlidingDictionary::SearchState state;
        whole.save_search(state);
        SlidingDictionary later(bits, 256);
        tree_from(later, in, at - c.windows_before * window, c.data.size());
        EXPECT_EQ(later.same_search(state), c.same);
        EXPECT_TRUE(whole.same_search(state));
    }
}

}  // namespace
}  // namespace zok::test
