#pragma once
// The edges of the match search's tree: for a node and the next byte, the child below.
// Open addressing over buckets of one cache line each: eight keys compared at once (SSE2 is
// part of every x86-64), the eight children beside them, and a count of the edges that went
// on past the bucket because it was full, so that a lookup ends at its first bucket unless
// one did.
#include <emmintrin.h>

#include <bit>
#include <cstdint>
#include <vector>

namespace zok {

class ChildTable {
public:
    // Room for `edges` edges (a power of two) with at most every other lane taken.
    explicit ChildTable(unsigned edges);
    void clear();

    // The child of node q for byte c; 0 when there is none.
    unsigned find(unsigned q, unsigned c) const {
        const unsigned key = key_of(q, c);
        const unsigned first = home(key);
        const Bucket& bucket = buckets_[first];
        const unsigned lanes = lanes_holding(bucket, key);
        if (lanes != 0) return bucket.children[std::countr_zero(lanes) / 2];
        if (bucket.passed == 0) return 0;
        return find_past(first, key);
    }

    // Adds the edge from q for byte c to r (q has none for c yet); returns where it lies.
    unsigned add(unsigned q, unsigned c, unsigned r) {
        const unsigned key = key_of(q, c);
        unsigned b = home(key);
        unsigned free_lanes;
        while ((free_lanes = lanes_holding(buckets_[b], 0)) == 0) {
            ++buckets_[b].passed;
            b = next(b);
        }
        const unsigned lane = std::countr_zero(free_lanes) / 2;
        buckets_[b].keys[lane] = key;
        buckets_[b].children[lane] = static_cast<std::uint16_t>(r);
        return b * lane_count + lane;
    }

    // The edge at `place` leads to r from now on.
    void redirect(unsigned place, unsigned r) {
        buckets_[place / lane_count].children[place % lane_count] = static_cast<std::uint16_t>(r);
    }

    void remove(unsigned place) {
        const unsigned at = place / lane_count;
        std::uint32_t& key = buckets_[at].keys[place % lane_count];
        for (unsigned b = home(key); b != at; b = next(b)) --buckets_[b].passed;
        key = 0;
    }

private:
    static constexpr unsigned lane_count = 8;
    struct alignas(64) Bucket {
        std::uint32_t keys[lane_count];  // parent * 256 + byte; 0: a free lane (no parent is 0)
        std::uint16_t children[lane_count];
        std::uint16_t passed;  // edges that went on to a later bucket from here
    };

    // The buckets after `first`, which edges from it went on to.
    [[gnu::noinline]] unsigned find_past(unsigned first, unsigned key) const {
        for (unsigned b = next(first); b != first; b = next(b)) {
            const Bucket& bucket = buckets_[b];
            const unsigned lanes = lanes_holding(bucket, key);
            if (lanes != 0) return bucket.children[std::countr_zero(lanes) / 2];
            if (bucket.passed == 0) return 0;
        }
        return 0;  // every bucket passed, which only a table nearly full can do
    }
    static unsigned key_of(unsigned q, unsigned c) { return q << 8 | c; }
    unsigned home(unsigned key) const { return (key * 0x9E3779B1u) >> shift_; }
    unsigned next(unsigned b) const { return (b + 1) & mask_; }
    // Two mask bits for each lane whose key is `key`.
    static unsigned lanes_holding(const Bucket& bucket, unsigned key) {
        const __m128i wanted = _mm_set1_epi32(static_cast<int>(key));
        const __m128i low = _mm_load_si128(reinterpret_cast<const __m128i*>(bucket.keys));
        const __m128i high = _mm_load_si128(reinterpret_cast<const __m128i*>(bucket.keys + 4));
        const __m128i equal = _mm_packs_epi32(_mm_cmpeq_epi32(low, wanted), _mm_cmpeq_epi32(high, wanted));
        return static_cast<unsigned>(_mm_movemask_epi8(equal));
    }

    std::vector<Bucket> buckets_;
    unsigned mask_;
    unsigned shift_;
};

}  // namespace zok
