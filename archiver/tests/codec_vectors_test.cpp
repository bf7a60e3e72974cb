/*
 * Encodes two short repetitive inputs and compares the packed result byte for byte, so a change in
 * how the encoder picks matches or builds codes shows up even when the data still decode.
 */
#include <gtest/gtest.h>

#include "codec_test_support.h"

namespace zok::test {
namespace {

struct Vector {
    const char* name;
    Bytes input;
    Bytes packed;
};

Bytes repeated(const std::string& piece, int times) {
    Bytes out;
    for (int i = 0; i < times; ++i) out.insert(out.end(), piece.begin(), piece.end());
    return out;
}

TEST(CodecVectors, Qz5EncodesTheKnownBytes) {
    const Vector vectors[] = {
        {"abc x 8", repeated("abc", 8), {0x00, 0x04, 0x28, 0x05, 0x31, 0x31, 0x37, 0x93, 0x50, 0x21, 0xB0}},
        {"a x 40", repeated("a", 40), {0x00, 0x02, 0x20, 0x04, 0x32, 0x51, 0x36, 0x57, 0x40, 0x10}},
    };
    Codec codec;
    // The vectors hold for this method only, so the test stops if another was chosen.
    ASSERT_EQ(codec.prepare_encoder(method_qz5), method_qz5);
    for (const auto& v : vectors) {
        SCOPED_TRACE(v.name);
        Encoded e = encode_bytes(codec, v.input);
        EXPECT_EQ(e.packed, v.packed);
        EXPECT_EQ(e.packed_size, v.packed.size());
        EXPECT_EQ(e.crc, crc_of(v.input));
        // Decoding ties the listed bytes to the input as well as to the encoder.
        EXPECT_EQ(decode_bytes(codec, method_qz5, 13, e.packed, static_cast<std::uint32_t>(v.input.size())), v.input);
    }
}

}  // namespace
}  // namespace zok::test
