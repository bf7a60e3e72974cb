#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codec_test_support.h"

namespace zok::test {
namespace {

struct Input {
    std::string name;
    Bytes data;
};

// Pieces of the other kinds one after the other.
Bytes spliced(std::size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    Bytes out;
    while (out.size() < size) {
        const std::size_t piece = 1 + rng() % 20000;
        const auto kind = rng() % 3;
        const auto piece_seed = static_cast<unsigned>(rng());
        const Bytes part = kind == 0   ? random_bytes(piece, piece_seed)
                           : kind == 1 ? text_like(piece, piece_seed)
                                       : few_letters(piece, 3, piece_seed);
        out.insert(out.end(), part.begin(), part.end());
    }
    out.resize(size);
    return out;
}

// Sizes around a window, the pieces the input is read in and the symbols handed over at once.
std::vector<Input> inputs() {
    std::vector<Input> all;
    for (std::size_t size : {std::size_t{1}, std::size_t{256}, std::size_t{8191}, std::size_t{8192}, std::size_t{8193},
                             std::size_t{16384 + 7}, std::size_t{50000}, std::size_t{140000}}) {
        const auto seed = static_cast<unsigned>(size);
        const std::string at = " " + std::to_string(size);
        all.push_back({"text" + at, text_like(size, seed)});
        all.push_back({"binary" + at, binary_like(size, seed)});
        all.push_back({"random" + at, random_bytes(size, seed)});
        all.push_back({"runs" + at, few_letters(size, 3, seed)});
        all.push_back({"spliced" + at, spliced(size, seed)});
        for (std::size_t period : {255, 256, 257, 4095, 4096, 8191, 8192, 8193})
            all.push_back({"period " + std::to_string(period) + at, periodic(size, period, seed)});
    }
    return all;
}

struct Result {
    Encoded encoded;
    std::uint64_t read = 0;  // how far the input was read
};

Result encode(Codec& codec, const Bytes& data, unsigned threads) {
    FileStream in;
    in.open_memory(data, "input");
    FileStream out;
    const std::string path = scratch_path("packed");
    EXPECT_TRUE(out.create(path));
    CodecJob job;
    job.input = &in;
    job.output = &out;
    job.original_size = static_cast<std::uint32_t>(data.size());
    job.threads = threads;
    codec.encode_member(job);
    out.close();
    Result result{{read_file(path), job.packed_size, job.crc}, in.tell()};
    std::remove(path.c_str());
    return result;
}

// The parse beside the encoder must give the encoder the very symbols of the parse on one
// thread, stop where it stops when the output would be larger than the input, and leave the
// input read as far, with the same CRC.
TEST(CodecParsePipeline, GivesTheBytesOfTheParseOnOneThread) {
    struct Writer {
        const char* name;
        unsigned method;
        std::size_t memory;
    };
    const Writer writers[] = {
        {"-qz5-", method_qz5, plentiful_memory}, {"-qz4-", method_qz5, 90624}, {"-qz1-", method_qz1, plentiful_memory}};
    const std::vector<Input> all = inputs();
    for (const Writer& w : writers) {
        Codec codec;
        codec.prepare_encoder(w.method, w.memory);
        for (const Input& input : all) {
            SCOPED_TRACE(std::string(w.name) + " " + input.name);
            const Result one = encode(codec, input.data, 1);
            const Result two = encode(codec, input.data, 2);
            EXPECT_EQ(two.encoded.packed_size, one.encoded.packed_size);
            EXPECT_EQ(two.encoded.crc, one.encoded.crc);
            EXPECT_EQ(two.read, one.read);
            EXPECT_TRUE(two.encoded.packed == one.encoded.packed);
        }
    }
}

}  // namespace
}  // namespace zok::test
