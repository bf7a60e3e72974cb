/*
 * Checks one method in both directions: exact packed bytes for two small inputs, the first code of
 * a member, and round trips over sizes from zero to 300000. The fixture prepares a codec before
 * each test, and the same codec then encodes and decodes the members one after another, so state
 * left over from one member would show in the next.
 */
#include <gtest/gtest.h>

#include <string>

#include "codec_test_support.h"

namespace {

using namespace zok::test;

Bytes bytes_of(const std::string& s) { return Bytes(s.begin(), s.end()); }

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

class Qz1 : public ::testing::Test {
protected:
    // A different returned method is a fatal failure, which keeps the test body from running.
    void SetUp() override { ASSERT_EQ(codec_.prepare_encoder(zok::method_qz1), zok::method_qz1); }
    zok::Codec codec_;
};

TEST_F(Qz1, EncoderVectors) {
    const std::pair<std::string, Bytes> cases[] = {
        {repeat("abc", 8), {0xF6, 0xFB, 0xBD, 0xF3, 0xC0, 0x20}},
        {std::string(40, 'a'), {0xF6, 0xD8, 0x00, 0x00}},
    };
    for (const auto& [text, packed] : cases) {
        const Encoded e = encode_bytes(codec_, bytes_of(text));
        EXPECT_EQ(e.packed, packed) << text;
        EXPECT_EQ(e.packed_size, packed.size());
        EXPECT_EQ(decode_bytes(codec_, zok::method_qz1, 12, e.packed, static_cast<std::uint32_t>(text.size())),
                  bytes_of(text));
    }
}

TEST_F(Qz1, MemberBeginningWithByteZeroBeginsWithItsNineBitCode) {
    Bytes data(200, 0);
    const Encoded e = encode_bytes(codec_, data);
    ASSERT_GE(e.packed.size(), 2u);
    // The first byte and the top bit of the second make the nine bits: 0xC6 followed by a 0 bit
    // gives 110001100.
    EXPECT_EQ((e.packed[0] << 1 | e.packed[1] >> 7), 0b110001100);
}

TEST_F(Qz1, RoundTrips) {
    Bytes runs;
    // Run lengths go from 1 to 130 and start again: i = 129 gives 130 bytes, i = 130 gives one.
    for (int i = 0; i < 300; ++i)
        runs.insert(runs.end(), static_cast<std::size_t>(i % 130 + 1), static_cast<std::uint8_t>(i));
    const std::pair<const char*, Bytes> cases[] = {
        {"empty", {}},
        {"short", bytes_of("abcabcabc")},
        {"text below the window", text_like(4095, 1)},
        {"text of one window", text_like(4096, 2)},
        {"text above the window", text_like(4097, 3)},
        {"text over the decoding window", text_like(16384 * 2, 4)},
        {"text long enough to rebuild the tree", text_like(300000, 5)},
        {"binary", binary_like(70000, 6)},
        {"long runs", runs},
        {"one byte repeated", Bytes(100000, 0xFF)},
    };
    for (const auto& [name, data] : cases) {
        const Encoded e = encode_bytes(codec_, data);
        EXPECT_EQ(e.crc, crc_of(data)) << name;
        // Empty data cannot pack to fewer than zero bytes, so it skips the strict comparison.
        if (!data.empty()) {
            ASSERT_LT(e.packed_size, data.size()) << name;
        }
        std::uint16_t crc = 0;
        EXPECT_EQ(decode_bytes(codec_, zok::method_qz1, 12, e.packed, static_cast<std::uint32_t>(data.size()), &crc),
                  data)
            << name;
        EXPECT_EQ(crc, e.crc) << name;
    }
}

TEST_F(Qz1, IncompressibleDataFillsTheBudget) {
    const Bytes data = random_bytes(20000, 7);
    const Encoded e = encode_bytes(codec_, data);
    // A packed size equal to the input size means no gain; the round trips above demand strictly
    // less.
    EXPECT_EQ(e.packed_size, data.size());
}

}  // namespace
