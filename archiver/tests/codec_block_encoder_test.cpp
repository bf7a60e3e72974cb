#include <gtest/gtest.h>

#include "codec/block_encoder.h"
#include "codec_test_support.h"

namespace zok::test {
namespace {

struct Symbol {
    unsigned c;
    unsigned distance_minus_one;
};

// The block coder alone, on a given list of symbols, with room for any output.
Bytes encode_symbols(const std::vector<Symbol>& symbols, std::size_t buffer_size = 16360) {
    const std::string path = scratch_path("block");
    FileStream out;
    EXPECT_TRUE(out.create(path));
    BitWriter writer;
    writer.open(&out, 1u << 30);
    std::vector<std::uint8_t> buffer(buffer_size + 24);
    EncoderContext context{writer, buffer.data(), buffer_size};
    BlockEncoder encoder;
    encoder.open(context);
    for (const auto& s : symbols) encoder.put_symbol(s.c, s.distance_minus_one);
    encoder.close();
    out.close();
    return read_file(path);
}

Bytes expand(const std::vector<Symbol>& symbols) {
    Bytes out;
    for (const auto& s : symbols) {
        if (s.c < 256) {
            out.push_back(static_cast<std::uint8_t>(s.c));
            continue;
        }
        for (unsigned i = 0; i < s.c - 253; ++i) {
            std::size_t from = out.size() - s.distance_minus_one - 1;
            out.push_back(from < out.size() ? out[from] : ' ');
        }
    }
    return out;
}

// One character symbol: after the count, 19 zero bits and the 9-bit symbol, no symbol bits;
// no match: a position count of 0 and the constant 0.
TEST(CodecBlockEncoder, SingleSymbolBlockForm) {
    Bits expected;
    expected.put(16, 2);
    expected.put(19, 0);
    expected.put(9, 'a');
    expected.put(8, 0);
    EXPECT_EQ(encode_symbols({{'a', 0}, {'a', 0}}), expected.finish());
}

TEST(CodecBlockEncoder, SymbolListsRestoreThroughTheDecoder) {
    std::vector<Symbol> nineteen_zeros;  // lengths of 'a' and 'u' enclose exactly 19 zeros
    for (int i = 0; i < 50; ++i) nineteen_zeros.push_back({i % 3 == 0 ? unsigned{'a'} : unsigned{'u'}, 0u});
    std::vector<Symbol> distances;  // every position symbol from 0 to 13
    for (unsigned i = 0; i < 9000; ++i) distances.push_back({'0' + i % 10, 0});
    for (unsigned p = 0; p <= 13; ++p)
        for (unsigned k = 0; k < 1 + p; ++k)
            distances.push_back({256 + 3 + k * 7 % 200, p == 0 ? 0 : (1u << (p - 1)) + k * 37 % (1u << (p - 1))});
    std::vector<Symbol> blocks;  // more than one block with a small buffer
    for (unsigned i = 0; i < 5000; ++i) blocks.push_back(i % 7 == 6 ? Symbol{300, i % 50} : Symbol{'A' + i % 17, 0});
    const std::pair<const char*, std::vector<Symbol>> cases[] = {
        {"nineteen zero lengths", nineteen_zeros}, {"all distances", distances}, {"blocks", blocks}};
    for (const auto& [name, symbols] : cases) {
        SCOPED_TRACE(name);
        const Bytes expected = expand(symbols);
        Codec codec;
        EXPECT_EQ(decode_bytes(codec, method_qz5, 13, encode_symbols(symbols, 4072),
                               static_cast<std::uint32_t>(expected.size())),
                  expected);
    }
}

}  // namespace
}  // namespace zok::test
