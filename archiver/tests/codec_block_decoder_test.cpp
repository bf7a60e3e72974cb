#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "codec_test_support.h"

namespace zok::test {
namespace {

// One entry of a code-length or position length table.
void aux_entry(Bits& out, unsigned length) {
    if (length <= 6)
        out.put(3, length);
    else
        out.put(length - 3, (1u << (length - 3)) - 2);
}

Bytes decode_qz5(const Bytes& packed, std::uint32_t size) {
    Codec codec;
    return decode_bytes(codec, method_qz5, 13, packed, size);
}

Bytes as_bytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A block whose tables are all constants uses no bits per symbol; a count of 0 is 65,536.
TEST(CodecBlockDecoder, ConstantTablesAndTheLargestBlock) {
    Bits out;
    for (auto [count, symbol] : {std::pair{0u, unsigned{'Q'}}, std::pair{10u, unsigned{'R'}}}) {
        out.put(16, count);
        out.put(5, 0);  // code-length code: constant 0
        out.put(5, 0);
        out.put(9, 0);  // characters: constant
        out.put(9, symbol);
        out.put(4, 0);  // positions: constant 0
        out.put(4, 0);
    }
    Bytes expected(65536, 'Q');
    expected.insert(expected.end(), 10, 'R');
    EXPECT_EQ(decode_qz5(out.finish(), static_cast<std::uint32_t>(expected.size())), expected);
}

// Code-length code 0..16 with lengths 1..16, 16: the last two are sent as 7 and nine 1 bits.
TEST(CodecBlockDecoder, SixteenBitCodeLengthEntries) {
    Bits out;
    out.put(16, 4);
    out.put(5, 17);
    for (unsigned s = 0; s < 17; ++s) {
        aux_entry(out, s < 16 ? s + 1 : 16);
        if (s == 2) out.put(2, 0);
    }
    // Characters: 97 zero lengths (symbol 2, '110', then 9 bits of 77), then two of length 1
    // (symbol 3, '1110').
    out.put(9, 99);
    out.put(3, 0b110);
    out.put(9, 77);
    out.put(4, 0b1110);
    out.put(4, 0b1110);
    out.put(4, 0);
    out.put(4, 0);
    out.put(4, 0b0110);  // a b b a
    EXPECT_EQ(decode_qz5(out.finish(), 4), as_bytes("abba"));
}

// After the third code-length entry two bits clear entries 3 to 5.
TEST(CodecBlockDecoder, ZeroRunAfterTheThirdCodeLengthEntry) {
    Bits out;
    out.put(16, 16);
    out.put(5, 8);
    for (unsigned len : {1u, 2u, 0u}) aux_entry(out, len);
    out.put(2, 3);
    aux_entry(out, 3);  // symbol 6: length 4 (code 110)
    aux_entry(out, 3);  // symbol 7: length 5 (code 111)
    // 97 zero lengths: five runs of 18 and one of 7 (symbol 1, '10', 4 bits), then 16 of 4.
    out.put(9, 113);
    for (unsigned run : {18u, 18u, 18u, 18u, 18u, 7u}) {
        out.put(2, 0b10);
        out.put(4, run - 3);
    }
    for (int i = 0; i < 16; ++i) out.put(3, 0b110);
    out.put(4, 0);
    out.put(4, 0);
    for (unsigned i = 0; i < 16; ++i) out.put(4, i);
    EXPECT_EQ(decode_qz5(out.finish(), 16), as_bytes("abcdefghijklmnop"));
}

// Canonical codes: shorter codes first, equal lengths in symbol order.
std::vector<unsigned> canonical_codes(const std::vector<unsigned>& lengths) {
    std::vector<unsigned> codes(lengths.size());
    unsigned code = 0;
    for (unsigned length = 1; length <= 16; ++length, code <<= 1)
        for (std::size_t s = 0; s < lengths.size(); ++s)
            if (lengths[s] == length) codes[s] = code++;
    return codes;
}

// Character lengths through a code-length code of 19 symbols: 0 to 12 four bits long, 13 to
// 18 five bits long.
void put_char_lengths(Bits& out, const std::vector<unsigned>& lengths) {
    std::vector<unsigned> code_lengths(19, 4);
    std::fill(code_lengths.begin() + 13, code_lengths.end(), 5);
    const std::vector<unsigned> codes = canonical_codes(code_lengths);
    auto put_entry = [&](unsigned t) { out.put(code_lengths[t], codes[t]); };
    out.put(5, 19);
    for (unsigned t = 0; t < 19; ++t) {
        aux_entry(out, code_lengths[t]);
        if (t == 2) out.put(2, 0);
    }
    out.put(9, static_cast<unsigned>(lengths.size()));
    for (std::size_t i = 0; i < lengths.size();) {
        std::size_t zeros = 0;
        while (i + zeros < lengths.size() && lengths[i + zeros] == 0) ++zeros;
        if (zeros >= 20) {
            put_entry(2);
            out.put(9, static_cast<unsigned>(zeros - 20));
        } else if (zeros >= 3) {
            zeros = std::min<std::size_t>(zeros, 18);
            put_entry(1);
            out.put(4, static_cast<unsigned>(zeros - 3));
        } else if (zeros >= 1) {
            zeros = 1;
            put_entry(0);
        } else {
            put_entry(lengths[i] + 2);
            zeros = 1;
        }
        i += zeros;
    }
}

// The most bits one symbol can take: a 16-bit literal, and a 16-bit length with a 13-bit
// position code and its 12 plain bits, many times over, the member ending with the last.
TEST(CodecBlockDecoder, TheLongestCodesOneAfterAnother) {
    std::vector<unsigned> char_lengths(257, 0);
    for (unsigned i = 0; i < 15; ++i) char_lengths['a' + i] = i + 1;
    char_lengths['z'] = 16;
    char_lengths[256] = 16;  // a match of three
    std::vector<unsigned> position_lengths(14);
    for (unsigned p = 0; p < 14; ++p) position_lengths[p] = std::min(p + 1, 13u);
    const std::vector<unsigned> char_codes = canonical_codes(char_lengths);
    const std::vector<unsigned> position_codes = canonical_codes(position_lengths);

    constexpr unsigned literals = 8200;  // every distance reaches back into them
    constexpr unsigned pairs = 600;
    Bits out;
    out.put(16, literals + 2 * pairs);
    put_char_lengths(out, char_lengths);
    out.put(4, 14);
    for (unsigned length : position_lengths) aux_entry(out, length);
    Bytes expected;
    auto put_char = [&](unsigned c) { out.put(char_lengths[c], char_codes[c]); };
    for (unsigned i = 0; i < literals; ++i) {
        unsigned c = 'a' + (i * 7 + i / 15) % 15;
        put_char(c);
        expected.push_back(static_cast<std::uint8_t>(c));
    }
    for (unsigned i = 0; i < pairs; ++i) {
        put_char('z');
        expected.push_back('z');
        unsigned plain = (i * 2654435761u) >> 20;  // 12 bits
        put_char(256);
        out.put(13, position_codes[13]);
        out.put(12, plain);
        std::size_t from = expected.size() - (4096 + plain) - 1;
        for (unsigned k = 0; k < 3; ++k) expected.push_back(expected[from + k]);
    }
    EXPECT_EQ(decode_qz5(out.finish(), static_cast<std::uint32_t>(expected.size())), expected);
}

struct BrokenCase {
    const char* name;
    std::function<void(Bits&)> write;
};

void constant_lengths(Bits& out) {
    out.put(16, 1);
    out.put(10, 0);
}

TEST(CodecBlockDecoder, DamagedTablesAreABrokenArchive) {
    const BrokenCase cases[] = {
        {"code-length count above 19",
         [](Bits& o) {
             o.put(16, 1);
             o.put(5, 20);
         }},
        {"code-length constant 19",
         [](Bits& o) {
             o.put(16, 1);
             o.put(5, 0);
             o.put(5, 19);
         }},
        {"character count above 510",
         [](Bits& o) {
             constant_lengths(o);
             o.put(9, 511);
         }},
        {"character constant 510",
         [](Bits& o) {
             constant_lengths(o);
             o.put(9, 0);
             o.put(9, 510);
         }},
        {"position count above 14",
         [](Bits& o) {
             constant_lengths(o);
             o.put(18, 'a');
             o.put(4, 15);
         }},
        {"position constant 14",
         [](Bits& o) {
             constant_lengths(o);
             o.put(18, 'a');
             o.put(8, 14);
         }},
        {"length above 16",
         [](Bits& o) {
             o.put(16, 1);
             o.put(5, 1);
             o.put(14, 0b11111111111110);
         }},
        {"code space not filled",
         [](Bits& o) {
             o.put(16, 1);
             o.put(5, 3);
             o.put(9, 0b001000000);
             o.put(2, 0);
         }},
        {"code space overfull",
         [](Bits& o) {
             o.put(16, 1);
             o.put(5, 3);
             o.put(9, 0b001001001);
             o.put(2, 0);
         }},
        {"zero run past 510",
         [](Bits& o) {
             o.put(16, 1);
             o.put(5, 3);
             o.put(9, 0b001010010);  // lengths 1, 2, 2: symbol 2 is '11'
             o.put(2, 0);
             o.put(9, 510);
             o.put(2, 0b11);
             o.put(9, 511);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bits out;
        c.write(out);
        try {
            decode_qz5(out.finish(), 10);
            ADD_FAILURE() << "no error";
        } catch (const FatalError& e) {
            EXPECT_EQ(e.kind, Failure::broken_archive);
            EXPECT_EQ(e.name, "ARCHIVE.LZH");
        }
    }
}

}  // namespace
}  // namespace zok::test
