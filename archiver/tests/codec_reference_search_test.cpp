/*
 * Packs generated inputs with the codec's own encoder and with reference_encode, and demands the
 * same CRC, packed size and bytes from both. The method and symbol buffer size that the codec
 * settles on are passed to the reference, so both sides run with equal settings. One Codec serves
 * all inputs of a writer, so state left over from one member can show up as a difference in the
 * next.
 */
#include <gtest/gtest.h>

#include "codec_test_support.h"
#include "reference/reference_search.h"

namespace zok::test {
namespace {

struct Writer {
    const char* name;
    unsigned method;
    std::size_t memory;
};

// -qz1-, and -qz5- with the large and the small symbol buffer and as -qz4- when only the
// 4 KiB working set fits.
const Writer writers[] = {
    {"-qz1-", method_qz1, plentiful_memory},
    {"-qz5-", method_qz5, plentiful_memory},
    {"-qz5-, small buffer", method_qz5, 152576},
    {"-qz5- as -qz4-", method_qz5, 90624},
};

struct Input {
    std::string name;
    Bytes data;
};

std::vector<Input> inputs() {
    std::vector<Input> cases;
    for (std::size_t size : {0, 1}) cases.push_back({"size " + std::to_string(size), text_like(size, 1)});
    for (std::size_t window : {4096, 8192}) {
        for (std::size_t size : {window - 1, window, window + 1, 2 * window - 1, 2 * window, 2 * window + 1}) {
            cases.push_back({"text of " + std::to_string(size), text_like(size, 2)});
            cases.push_back({"binary of " + std::to_string(size), binary_like(size, 3)});
        }
        // For a window of this size, a repeat window - 1 bytes back is the farthest a match can
        // reach; periods of window and window + 1 fall just outside it.
        for (std::size_t period : {window - 1, window, window + 1})
            cases.push_back({"period " + std::to_string(period), periodic(40 * window, period, 4)});
    }
    cases.push_back({"random", random_bytes(200000, 5)});
    cases.push_back({"runs of few letters", few_letters(300000, 3, 6)});
    cases.push_back({"text, 3 MB", text_like(3 << 20, 7)});
    cases.push_back({"binary, 3 MB", binary_like(3 << 20, 8)});
    return cases;
}

// The encoders write, byte for byte, what they wrote with the search before it was rebuilt.
TEST(CodecReferenceSearch, EveryEncoderWritesWhatItWroteWithTheReferenceSearch) {
    const std::vector<Input> cases = inputs();
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.name);
        Codec codec;
        // The method returned can differ from the one asked for: 90624 bytes turn method_qz5 into
        // method 4, and the reference must follow that.
        const unsigned method = codec.prepare_encoder(w.method, w.memory);
        for (const Input& input : cases) {
            SCOPED_TRACE(input.name);
            const Encoded encoded = encode_bytes(codec, input.data);
            const ReferencePacked reference = reference_encode(method, codec.symbol_buffer_size(), input.data);
            EXPECT_EQ(encoded.crc, reference.crc);
            EXPECT_EQ(encoded.packed_size, reference.packed_size);
            // An output that did not shrink is compared by size and CRC alone; the empty input
            // always ends up here.
            if (encoded.packed_size == reference.packed_size && encoded.packed_size < input.data.size()) {
                EXPECT_TRUE(encoded.packed == reference.packed);
            }
        }
    }
}

}  // namespace
}  // namespace zok::test
