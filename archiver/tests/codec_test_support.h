/*
 * Feeds byte vectors through a codec and hands the results back as vectors, and makes the data to
 * feed it. The encode and decode helpers describe one member in a CodecJob, let the codec write a
 * scratch file, close it, read it back and delete it; sizes and CRC come back in the job. The
 * generators depend on size and seed alone, so a failing case can be repeated exactly. Bits builds
 * expected streams by hand, and crc_of gives the checksum to compare with.
 */
#pragma once
// Running the codec on bytes in memory, with real files for the outputs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "base/fatal.h"
#include "codec/codec.h"
#include "system/file_stream.h"

namespace zok::test {

using Bytes = std::vector<std::uint8_t>;

// Named for the test and the process, so that builds testing side by side never share a file.
inline std::string scratch_path(const std::string& name) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string test = info != nullptr ? std::string(info->test_suite_name()) + "_" + info->name() : "codec";
    // Names of parameterized tests contain slashes, which would otherwise be taken for directories
    // that do not exist.
    for (char& c : test)
        if (c == '/') c = '_';
    return ::testing::TempDir() + test + "_" + std::to_string(::getpid()) + "_" + name;
}

// A file that cannot be opened gives an empty vector and no error, so the failure appears only in
// the caller's comparison.
inline Bytes read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

struct Encoded {
    Bytes packed;
    std::uint32_t packed_size = 0;
    std::uint16_t crc = 0;
};

// The job names no method: the encoder uses what an earlier prepare_encoder call set up in the
// codec. packed_size is the codec's own figure, kept beside the bytes read back so that tests can
// compare the two.
inline Encoded encode_bytes(Codec& codec, const Bytes& data, BlockReport* progress = nullptr) {
    FileStream in;
    in.open_memory(data, "input");
    FileStream out;
    const std::string path = scratch_path("packed");
    EXPECT_TRUE(out.create(path));
    CodecJob job;
    job.input = &in;
    job.output = &out;
    job.original_size = static_cast<std::uint32_t>(data.size());
    job.progress = progress;
    codec.encode_member(job);
    out.close();
    Encoded result{read_file(path), job.packed_size, job.crc};
    std::remove(path.c_str());
    return result;
}

// Method and window size come from the caller, so a codec that never prepared an encoder will do.
// The CRC is handed out through crc when that is not null, but it is not checked here.
inline Bytes decode_bytes(Codec& codec, unsigned method, unsigned dictionary_bits, const Bytes& packed,
                          std::uint32_t original_size, std::uint16_t* crc = nullptr, BlockReport* progress = nullptr) {
    FileStream in;
    in.open_memory(packed, "ARCHIVE.LZH");
    FileStream out;
    const std::string path = scratch_path("restored");
    EXPECT_TRUE(out.create(path));
    CodecJob job;
    job.input = &in;
    job.output = &out;
    job.original_size = original_size;
    job.packed_size = static_cast<std::uint32_t>(packed.size());
    job.method = static_cast<std::uint16_t>(method);
    job.dictionary_bits = static_cast<std::uint16_t>(dictionary_bits);
    job.progress = progress;
    codec.decode_member(job);
    out.close();
    if (crc != nullptr) *crc = job.crc;
    Bytes result = read_file(path);
    std::remove(path.c_str());
    return result;
}

// Most significant bit first, the last byte padded with zeros.
class Bits {
public:
    // Takes the low n bits of value, n at most 32. On an empty object, put(9, 'a') sends 0 0110
    // 0001: the byte 0x30 is stored and a single 1 bit waits in acc_. acc_ needs no clearing, as
    // eight more shifts push the old bits out.
    void put(unsigned n, unsigned value) {
        for (unsigned i = n; i > 0; --i) {
            acc_ = static_cast<std::uint8_t>((acc_ << 1) | ((value >> (i - 1)) & 1));
            if (++count_ == 8) {
                bytes_.push_back(acc_);
                count_ = 0;
            }
        }
    }
    // After that 9-bit example seven zeros complete the byte 0x80. Padding brings count_ back to
    // 0, so a second call adds nothing.
    Bytes finish() {
        if (count_ > 0) put(8 - count_, 0);
        return bytes_;
    }

private:
    Bytes bytes_;
    std::uint8_t acc_ = 0;
    unsigned count_ = 0;
};

inline std::uint16_t crc_of(const Bytes& data) {
    Crc16 crc;
    crc.add(data.data(), data.size());
    return crc.value();
}

// Text-like data: words from a small vocabulary with varying spacing and line ends.
inline Bytes text_like(std::size_t size, unsigned seed) {
    static const char* const words[] = {"the",        "archive",    "member", "header",  "window", "code", "of",
                                        "a",          "compressed", "data",   "Huffman", "block",  "and",  "match",
                                        "dictionary", "position",   "length", "to",      "is",     "in"};
    // Raw generator values with % are used because the standard fixes the output of mt19937 but
    // not that of its distributions.
    std::mt19937 rng(seed);
    Bytes out;
    while (out.size() < size) {
        const char* w = words[rng() % std::size(words)];
        out.insert(out.end(), w, w + std::char_traits<char>::length(w));
        out.push_back(rng() % 11 == 0 ? '\n' : ' ');
        if (rng() % 97 == 0) {
            for (int i = 0; i < 6; ++i) out.push_back(static_cast<std::uint8_t>('0' + rng() % 10));
        }
    }
    out.resize(size);
    return out;
}

// Binary data with structure: little-endian records, small deltas and some noise.
inline Bytes binary_like(std::size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    Bytes out;
    std::uint32_t value = 0;
    while (out.size() < size) {
        value += static_cast<std::uint32_t>(rng() % 64);
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        out.push_back(static_cast<std::uint8_t>(rng() % 4));
        // The stray byte shifts all later records, so they do not stay on a fixed stride of five
        // bytes.
        if (rng() % 13 == 0) out.push_back(static_cast<std::uint8_t>(rng()));
    }
    out.resize(size);
    return out;
}

inline Bytes random_bytes(std::size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    Bytes out(size);
    for (auto& b : out) b = static_cast<std::uint8_t>(rng());
    return out;
}

// Runs of a few letters, some of them long.
inline Bytes few_letters(std::size_t size, unsigned letters, unsigned seed) {
    std::mt19937 rng(seed);
    Bytes out;
    while (out.size() < size) {
        auto b = static_cast<std::uint8_t>('a' + rng() % letters);
        // A long run can have length 0 and add nothing; the loop still ends because most draws add
        // one letter.
        std::size_t run = rng() % 9 == 0 ? rng() % 400 : 1;
        out.insert(out.end(), run, b);
    }
    out.resize(size);
    return out;
}

// Text repeated with a period, with a byte changed now and then so that not every match
// is of the longest length.
inline Bytes periodic(std::size_t size, std::size_t period, unsigned seed) {
    // The period must not be 0 when size is positive: an empty unit would keep the loop below from
    // ever ending.
    const Bytes unit = text_like(period, seed);
    Bytes out;
    while (out.size() < size) out.insert(out.end(), unit.begin(), unit.end());
    out.resize(size);
    for (std::size_t i = 0; i < size; i += 997) out[i] ^= 1;
    return out;
}

}  // namespace zok::test
