/*
 * Encodes inputs, decodes the result with the same Codec and compares bytes and CRC, once with
 * ample memory and once with little. Further tests pin down how prepare_encoder picks method and
 * symbol buffer from the memory given, where output stops for data that does not shrink, decoding
 * without streams, and the number of progress reports. Whoever decodes must pass the method and
 * dictionary bits the encoder really used, so the tests take the method from prepare_encoder or
 * fix the memory that determines it.
 */
#include <gtest/gtest.h>

#include "codec_test_support.h"

namespace zok::test {
namespace {

struct RoundTrip {
    const char* name;
    Bytes data;
};

// Matches at every short distance and of many lengths, through several window wraps: the
// copies that move 16, 8 or one byte at a time.
Bytes repeats_at_short_distances() {
    Bytes data;
    std::uint32_t seed = 7;
    auto next_byte = [&seed] {
        seed = seed * 1103515245 + 12345;
        return static_cast<std::uint8_t>(seed >> 16);
    };
    for (unsigned round = 0; round < 6; ++round) {
        for (unsigned distance = 1; distance <= 40; ++distance) {
            for (unsigned i = 0; i < 16; ++i) data.push_back(next_byte());  // nothing to match
            for (unsigned i = 0; i < distance; ++i) data.push_back(next_byte());
            // Lengths range from 3 to 260, so a few exceed the longest match of 256. In round 0,
            // distance 1 gives 3 + 37 = 40, and distance 7 gives 3 + 259 % 258 = 4.
            const unsigned length = 3 + (distance * 37 + round * 101) % 258;
            // The size grows with each byte, so the source moves along with the end. Where length
            // exceeds distance the copy reads bytes it has just written: distance 1 repeats a
            // single byte.
            for (unsigned i = 0; i < length; ++i) data.push_back(data[data.size() - distance]);
        }
    }
    return data;
}

std::vector<RoundTrip> round_trip_cases() {
    Bytes runs;
    // Lengths climb from 257 to 764, each more than one match can cover, and the letter changes
    // every time so that neighbouring runs do not merge.
    for (int i = 0; i < 40; ++i) runs.insert(runs.end(), 257 + 13 * i, static_cast<std::uint8_t>('A' + i % 3));
    return {
        {"empty", {}},
        {"one byte", {'Z'}},
        {"run longer than 256", Bytes(1000, 'q')},
        {"runs of several lengths", runs},
        {"text 8191", text_like(8191, 1)},
        {"text 8192", text_like(8192, 2)},
        {"text 8193", text_like(8193, 3)},
        {"binary 16383", binary_like(16383, 4)},
        {"binary 16384", binary_like(16384, 5)},
        {"text 16385", text_like(16385, 6)},
        {"text 3 x 16384", text_like(3 * 16384, 7)},
        {"binary 4 x 16384", binary_like(4 * 16384, 8)},
        {"text, many blocks", text_like(3 << 20, 9)},
        {"binary, many blocks", binary_like(2 << 20, 10)},
        {"zeros", Bytes(200000, 0)},
        {"repeats at short distances", repeats_at_short_distances()},
    };
}

class CodecRoundTrip : public ::testing::TestWithParam<std::size_t> {};

// The encoder's output restores the input with -qz5-, and with -qz4- when memory is short.
TEST_P(CodecRoundTrip, RestoresEveryByte) {
    const std::size_t memory = GetParam();
    Codec codec;
    const unsigned method = codec.prepare_encoder(method_qz5, memory);
    // The decoder's window must be as large as the encoder's: 8 KiB for method_qz5, 4 KiB after
    // the fallback.
    const unsigned bits = method == method_qz5 ? 13 : 12;
    for (const auto& c : round_trip_cases()) {
        SCOPED_TRACE(c.name);
        Encoded e = encode_bytes(codec, c.data);
        EXPECT_EQ(e.crc, crc_of(c.data));
        EXPECT_EQ(e.packed.size(), e.packed_size);
        if (c.data.size() <= 1) {
            // Nothing to gain: the output is cut at the original size and the caller stores.
            EXPECT_EQ(e.packed_size, c.data.size());
            continue;
        }
        // Fatal on purpose: output that reached the original size is cut off there, so decoding it
        // would say nothing about the encoder.
        ASSERT_LT(e.packed_size, c.data.size());
        std::uint16_t crc = 0;
        Bytes restored = decode_bytes(codec, method, bits, e.packed, static_cast<std::uint32_t>(c.data.size()), &crc);
        EXPECT_TRUE(restored == c.data);
        EXPECT_EQ(crc, e.crc);
    }
}

// 120000 lies below the 152576 bytes that method_qz5 needs and above the 90624 of the fallback, so
// the second run takes the 12-bit path.
INSTANTIATE_TEST_SUITE_P(Memory, CodecRoundTrip, ::testing::Values(plentiful_memory, std::size_t{120000}));

TEST(CodecEncoder, PrepareChoosesTheWorkingSetByMemory) {
    struct Case {
        std::size_t memory;
        unsigned method;
        std::size_t symbol_buffer;
    };
    // 152576 and 152575 sit on either side of the limit between the methods. The smaller window
    // leaves room for a larger symbol buffer, so the buffer grows from 4072 to 7656 as memory
    // drops by one byte.
    const Case cases[] = {
        {plentiful_memory, 5, 16360}, {164864, 5, 16360}, {152576, 5, 4072}, {152575, 4, 7656}, {90624, 4, 7656},
    };
    for (const auto& c : cases) {
        Codec codec;
        EXPECT_EQ(codec.prepare_encoder(method_qz5, c.memory), c.method) << c.memory;
        EXPECT_EQ(codec.symbol_buffer_size(), c.symbol_buffer) << c.memory;
    }
    Codec codec;
    // One byte under the last row of the table there is no smaller working set to fall back to, so
    // the call throws.
    EXPECT_THROW(codec.prepare_encoder(method_qz5, 90623), FatalError);
}

// Data that does not shrink: the output stops at the original size, nothing after it is
// written, and the packed size equals the original size.
TEST(CodecEncoder, IncompressibleDataStopsAtTheOriginalSize) {
    Codec codec;
    codec.prepare_encoder(method_qz5);
    for (std::size_t size : {1u, 2u, 100u, 20000u, 300000u}) {
        Bytes data = random_bytes(size, static_cast<unsigned>(size));
        Encoded e = encode_bytes(codec, data);
        // The reported size and the length of the file are checked separately, since a capped
        // count alone would not show that writing stopped too.
        EXPECT_EQ(e.packed_size, size);
        EXPECT_EQ(e.packed.size(), size);
    }
}

TEST(CodecEncoder, SmallSymbolBufferGivesMoreBlocksOfTheSameData) {
    Bytes data = text_like(100000, 11);
    Codec small;
    ASSERT_EQ(small.prepare_encoder(method_qz5, 152576), method_qz5);
    Encoded e = encode_bytes(small, data);
    EXPECT_EQ(decode_bytes(small, method_qz5, 13, e.packed, static_cast<std::uint32_t>(data.size())), data);
}

// Without streams the packed data come from memory and the restored bytes stay in the window.
TEST(CodecDecoder, FromMemoryIntoTheWindowOnly) {
    const Bytes text = text_like(3000, 12);
    Codec codec;
    codec.prepare_encoder(method_qz5);
    Encoded e = encode_bytes(codec, text);
    CodecJob job;
    job.memory_source = e.packed;
    job.original_size = static_cast<std::uint32_t>(text.size());
    job.packed_size = e.packed_size;
    job.method = method_qz5;
    job.dictionary_bits = 13;
    codec.decode_member(job);
    EXPECT_EQ(job.crc, crc_of(text));
    // The 3000 bytes fit into the 8192-byte window without wrapping, so the text starts at the
    // window's first byte. A text longer than the window would have overwritten its own beginning.
    EXPECT_TRUE(std::equal(text.begin(), text.end(), codec.window().begin()));
}

struct BlockCount final : BlockReport {
    long blocks = 0;
    void block_done() override { ++blocks; }
};

// A member of n bytes is reported in n / 2^dictionary_bits blocks, rounded up, both ways.
TEST(CodecProgress, BothDirectionsReportOneBlockPerDictionarySize) {
    // With 13 bits, 8193 bytes need a second block for the last byte, and 50000 / 8192 = 6.1 gives
    // 7. With the 12 bits of method_qz1, 50000 / 4096 = 12.2 gives 13.
    struct Case {
        unsigned method;
        std::size_t size;
        long blocks;
    } cases[] = {{method_qz5, 0, 0},    {method_qz5, 3000, 1},  {method_qz5, 8192, 1},
                 {method_qz5, 8193, 2}, {method_qz5, 50000, 7}, {method_qz1, 50000, 13}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const Bytes text = text_like(c.size, 5);
        Codec codec;
        const unsigned bits = method_table[codec.prepare_encoder(c.method)].dictionary_bits;
        BlockCount encoded;
        Encoded e = encode_bytes(codec, text, &encoded);
        EXPECT_EQ(encoded.blocks, c.blocks);
        // Output that did not shrink, as for the empty text, is no complete stream to decode, so
        // only the encoder's count is checked.
        if (e.packed_size >= text.size()) continue;
        BlockCount decoded;
        EXPECT_EQ(decode_bytes(codec, c.method, bits, e.packed, static_cast<std::uint32_t>(c.size), nullptr, &decoded),
                  text);
        EXPECT_EQ(decoded.blocks, c.blocks);
    }
}

}  // namespace
}  // namespace zok::test
