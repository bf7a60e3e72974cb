#include <gtest/gtest.h>

#include <map>
#include <random>
#include <utility>

#include "codec/child_table.h"

namespace zok::test {
namespace {

// A table of four buckets kept nearly full, so that edges go on past full buckets and are
// removed from buckets after their first: every lookup must find what a map holds.
TEST(CodecChildTable, FullBucketsPassEdgesOnAndLookupsFollowThem) {
    ChildTable table(16);
    constexpr std::size_t lanes = 32;
    std::map<std::pair<unsigned, unsigned>, std::pair<unsigned, unsigned>> edges;  // -> child, place
    std::mt19937 rng(7);
    unsigned next_child = 1;
    for (int step = 0; step < 20000; ++step) {
        const auto q = static_cast<unsigned>(1 + rng() % 40);
        const auto c = static_cast<unsigned>(rng() % 8);
        const auto edge = edges.find({q, c});
        if (edge == edges.end()) {
            if (edges.size() + 1 >= lanes) continue;
            const unsigned child = next_child++ % 60000 + 1;
            edges[{q, c}] = {child, table.add(q, c, child)};
        } else if (rng() % 3 == 0) {
            const unsigned child = next_child++ % 60000 + 1;
            table.redirect(edge->second.second, child);
            edge->second.first = child;
        } else {
            table.remove(edge->second.second);
            edges.erase(edge);
        }
        for (unsigned lq = 1; lq <= 40; ++lq)
            for (unsigned lc = 0; lc < 8; ++lc) {
                const auto held = edges.find({lq, lc});
                ASSERT_EQ(table.find(lq, lc), held == edges.end() ? 0 : held->second.first)
                    << "step " << step << ", node " << lq << ", byte " << lc;
            }
    }
}

}  // namespace
}  // namespace zok::test
