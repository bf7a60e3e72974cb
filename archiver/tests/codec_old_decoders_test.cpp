/*
 * Decodes token streams of two ring-buffer methods, numbered 6 and 7 here, and compares the output
 * with known bytes. A match names a position in the ring, not a distance back, so it can read
 * preset bytes that the data never wrote. Streams that end too early must raise the broken-archive
 * error. The round trips pass generated data through a greedy parse, the encoder and the decoder
 * in turn.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "base/fatal.h"
#include "codec_test_support.h"
#include "ring_encoders.h"

namespace {

using namespace zok::test;

constexpr unsigned method_lzs = 6;
constexpr unsigned method_lz5 = 7;

Bytes decode(unsigned method, const Bytes& packed, std::size_t original_size) {
    zok::Codec codec;
    return decode_bytes(codec, method, method == method_lzs ? 11 : 12, packed,
                        static_cast<std::uint32_t>(original_size));
}

Bytes run_of(std::size_t n, std::uint8_t b) { return Bytes(n, b); }

Bytes ascending(unsigned from, unsigned n) {
    Bytes out(n);
    std::iota(out.begin(), out.end(), static_cast<std::uint8_t>(from));
    return out;
}

// The cases fit a ring preset with 13 copies of each byte value (256 * 13 = 3328 bytes), then the
// values ascending from 3328, descending from 3584, zeros from 3840 and spaces from 3968. Position
// 3327 holds the last 255 of the runs, so three bytes from there give 255, 0, 1.
TEST(Lz5, MatchesIntoThePreset) {
    Bytes descending(6);
    for (unsigned i = 0; i < 6; ++i) descending[i] = static_cast<std::uint8_t>(255 - i);
    const struct {
        unsigned position, length;
        Bytes expected;
    } cases[] = {
        {0, 13, run_of(13, 0)},    {13 * 'A', 13, run_of(13, 'A')}, {3325, 3, run_of(3, 255)},
        {3327, 3, {255, 0, 1}},    {3328, 18, ascending(0, 18)},    {3328 + 253, 6, {253, 254, 255, 255, 254, 253}},
        {3584, 6, descending},     {3840, 18, run_of(18, 0)},       {3968, 18, run_of(18, ' ')},
        {4090, 5, run_of(5, ' ')},  // not yet written
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decode(method_lz5, encode_lz5({match_at(c.position, c.length)}), c.length), c.expected) << c.position;
    }
}

TEST(Lz5, EightLiteralsTakeOneFlagByte) {
    const Bytes packed = encode_lz5({literal('A'), literal('B'), literal('C'), literal('D'), literal('E'), literal('F'),
                                     literal('G'), literal('H')});
    // One flag byte and eight literals make 9 bytes; a set flag bit marks a literal, hence 0xFF.
    ASSERT_EQ(packed.size(), 9u);
    EXPECT_EQ(packed[0], 0xFF);
    EXPECT_EQ(decode(method_lz5, packed, 8), Bytes({'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'}));
}

TEST(Lz5, DataEndingBeforeTheOriginalSizeAreBroken) {
    // Eight literals use up their flag byte, so a ninth byte of output needs a new flag byte,
    // which is not there.
    const Bytes eight_literals = encode_lz5({literal('A'), literal('B'), literal('C'), literal('D'), literal('E'),
                                             literal('F'), literal('G'), literal('H')});
    const struct {
        const char* name;
        Bytes packed;
        std::size_t original_size;
    } cases[] = {
        {"no data", {}, 1},
        {"a flag byte without its symbol", {0xFF}, 1},
        {"a match cut after its first byte", {0x00, 0x10}, 3},
        {"one byte more wanted", eight_literals, 9},
    };
    for (const auto& c : cases) {
        try {
            decode(method_lz5, c.packed, c.original_size);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const zok::FatalError& e) {
            EXPECT_EQ(e.kind, zok::Failure::broken_archive) << c.name;
        }
    }
}

TEST(Lzs, MatchesIntoTheUnwrittenRingCopySpaces) {
    for (unsigned position : {0u, 1000u, 2031u, 2047u}) {
        EXPECT_EQ(decode(method_lzs, encode_lzs({match_at(position, 17)}), 17), run_of(17, ' ')) << position;
    }
    // The first byte is written at 2031, so the match reads that 'x' and then, at 2032, the 'x' it
    // has just written itself.
    EXPECT_EQ(decode(method_lzs, encode_lzs({literal('x'), match_at(2031, 2)}), 3), Bytes({'x', 'x', 'x'}));
}

TEST(RingMethods, RoundTrips) {
    const std::pair<const char*, Bytes> inputs[] = {
        {"text", text_like(20000, 1)},
        {"binary", binary_like(20000, 2)},
        {"runs", run_of(5000, 'z')},
    };
    for (const auto& [name, data] : inputs) {
        EXPECT_EQ(decode(method_lzs, encode_lzs(greedy_ring_parse(data, lzs_ring)), data.size()), data)
            << "-lzs- " << name;
        EXPECT_EQ(decode(method_lz5, encode_lz5(greedy_ring_parse(data, lz5_ring)), data.size()), data)
            << "-lz5- " << name;
    }
}

}  // namespace
