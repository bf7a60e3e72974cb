/*
 * Writes symbol streams by hand and checks that method 2 decodes them to the bytes a simple model
 * predicts. Each literal or match goes to the writer and to the expected bytes together, so the
 * two stay in step. Decoding finishes the writer first, so it comes after the last symbol, and
 * asks for as many bytes as the model holds.
 */
#include <gtest/gtest.h>

#include <random>

#include "../../tools/lzh_pack/qz2_writer.h"
#include "codec_test_support.h"

namespace {

using namespace zok::test;

// Writes -qz2- symbols and keeps the bytes they stand for; before the first byte the
// window holds spaces.
class Qz2Script {
public:
    void literal(std::uint8_t b) {
        writer_.put_literal(b);
        expected_.push_back(b);
    }
    void match(int length, std::uint32_t distance) {
        writer_.put_match(length, distance - 1);
        for (int i = 0; i < length; ++i) {
            // Each byte is taken from the output grown so far, so a match longer than its distance
            // repeats itself: length 10 at distance 2 after "ab" adds "ab" five times.
            expected_.push_back(distance > expected_.size() ? ' ' : expected_[expected_.size() - distance]);
        }
    }
    std::size_t size() const { return expected_.size(); }
    Bytes decoded() {
        zok::Codec codec;
        return decode_bytes(codec, 2, 13, writer_.finish(), static_cast<std::uint32_t>(expected_.size()));
    }
    const Bytes& expected() const { return expected_; }

private:
    zok::Qz2Writer writer_{13};
    Bytes expected_;
};

TEST(Qz2, MatchAfterMoreThan32767LiteralsUsesTheFullPositionTree) {
    Qz2Script script;
    for (std::uint8_t b : random_bytes(33000, 1)) script.literal(b);
    script.match(100, 8000);
    script.match(3, 8192);
    script.match(20, 1);
    script.literal('x');
    script.match(50, 4000);
    EXPECT_EQ(script.decoded(), script.expected());
}

TEST(Qz2, EscapedMatchCodes) {
    Qz2Script script;
    for (std::uint8_t b : text_like(100, 2)) script.literal(b);
    // The short match at the end would come out wrong if an earlier length were read with too many
    // or too few bits.
    for (int length : {31, 32, 33, 100, 286, 287, 3}) script.match(length, 90);
    EXPECT_EQ(script.decoded(), script.expected());
}

TEST(Qz2, MatchesBeforeTheFirst64BytesAndIntoTheSpaces) {
    Qz2Script script;
    script.match(5, 41);  // only spaces so far
    script.literal('a');
    script.literal('b');
    script.match(10, 2);
    // Only 17 bytes exist here, so distance 64 starts 47 before the first one and gives four
    // spaces.
    script.match(4, 64);  // reaches before the first byte
    EXPECT_EQ(script.decoded(), script.expected());
}

TEST(Qz2, EnoughSymbolsToRebuildBothTrees) {
    Qz2Script script;
    std::minstd_rand random(5);
    for (std::uint8_t b : random_bytes(9000, 3)) script.literal(b);
    // Over 32,768 positions and over 32,768 characters, skewed so the trees take shape.
    for (int i = 0; i < 40000; ++i) {
        // The 9000 literals already exceed the window, so reach is 8192 throughout and distances
        // run from 1 to 8192.
        const auto reach = static_cast<std::uint32_t>(std::min<std::size_t>(script.size(), 8192));
        const auto distance = static_cast<std::uint32_t>(1 + (random() % 4 == 0 ? random() % reach : random() % 200));
        script.match(3 + static_cast<int>(random() % 8 == 0 ? random() % 60 : random() % 4), distance);
        if (random() % 3 == 0) script.literal(static_cast<std::uint8_t>('a' + random() % 3));
    }
    EXPECT_EQ(script.decoded(), script.expected());
}

}  // namespace
