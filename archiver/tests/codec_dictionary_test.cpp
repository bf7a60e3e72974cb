#include <gtest/gtest.h>

#include <algorithm>
#include <span>

#include "codec_test_support.h"
#include "sliding_dictionary_probe.h"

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
        SlidingDictionaryProbe probe(dict);
        probe.start();
        std::size_t inserted = 0;
        std::size_t failures = 0;
        while (probe.bytes_ahead() > 1 && failures < 5) {
            ++inserted;
            probe.advance();
            const std::uint8_t* text = probe.source_buffer();
            const unsigned p = probe.cursor();
            unsigned best = 0;
            const std::size_t reach = std::min<std::size_t>(d - 1, inserted);
            for (unsigned back = 1; back <= reach; ++back) {
                unsigned n = 0;
                while (n < c.longest_match && text[p - back + n] == text[p + n]) ++n;
                best = std::max(best, n);
            }
            if (best < 2) best = probe.match_length();  // below two bytes the length is not a search result
            unsigned found = probe.match_length();
            unsigned from = probe.match_position();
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
// from the tree of the whole member, on random bytes two windows give the same tree. The
// matches found after the position differ too, on text after a few windows and on a period
// of the window's length after 32: a later parse cannot be known to find the same matches.
TEST(CodecDictionary, TheTreeAtAPositionDependsOnHistoryOlderThanTheWindow) {
    constexpr unsigned bits = 13;
    constexpr std::size_t window = std::size_t{1} << bits;
    constexpr std::size_t at = 48 * window;
    constexpr std::size_t size = at + 9 * window;
    struct StateCase {
        const char* name;
        Bytes data;
        std::size_t windows_before;
        bool same_tree;
        bool same_matches;  // over the next eight windows
    };
    const StateCase cases[] = {
        {"random, two windows", random_bytes(size, 1), 2, true, true},
        {"binary, four windows", binary_like(size, 2), 4, true, true},
        {"text, one window", text_like(size, 3), 1, false, false},
        {"text, four windows", text_like(size, 3), 4, false, false},
        {"text, 32 windows", text_like(size, 3), 32, false, true},
        {"period of the window, 32 windows", periodic(size, window, 4), 32, false, false},
    };
    // The tree with every position from `start` up to `at` inserted, as the parse inserts them.
    struct Tree {
        FileStream in;
        Crc16 crc;
        SlidingDictionary dict{bits, 256};
        SlidingDictionaryProbe probe{dict};
        Tree(const Bytes& data, std::size_t start) {
            in.open_memory(std::span(data).subspan(start), "input");
            dict.begin_member(in, static_cast<std::uint32_t>(data.size() - start), crc, nullptr, nullptr);
            dict.reset_dictionary();
            probe.start();
            for (std::size_t position = start + 1; position < at; ++position) probe.advance();
        }
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Tree whole(c.data, 0);
        const SlidingDictionaryProbe::SearchState state = whole.probe.save_search();
        EXPECT_TRUE(whole.probe.same_search(state));
        Tree later(c.data, at - c.windows_before * window);
        EXPECT_EQ(later.probe.same_search(state), c.same_tree);
        bool same_matches = true;
        for (std::size_t step = 0; step < 8 * window && same_matches; ++step) {
            whole.probe.advance();
            later.probe.advance();
            same_matches =
                whole.probe.match_length() == later.probe.match_length() &&
                (whole.probe.match_length() < 3 || whole.probe.match_position() == later.probe.match_position());
        }
        EXPECT_EQ(same_matches, c.same_matches);
    }
}

}  // namespace
}  // namespace zok::test
