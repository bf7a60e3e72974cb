#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <vector>

#include "base/fatal.h"
#include "codec/block_transfer.h"
#include "codec/output_thread.h"

namespace zok {
namespace {

std::vector<std::uint8_t> pattern(std::size_t size) {
    std::vector<std::uint8_t> data(size);
    std::uint32_t seed = 7;
    for (auto& b : data) {
        seed = seed * 1103515245 + 12345;
        b = static_cast<std::uint8_t>(seed >> 16);
    }
    return data;
}

// Pieces of any size, across the chunks and filling several rounds of them, come out whole
// and in order, with the CRC one thread gives.
TEST(CodecOutputThread, WritesWhatIsPutInOrderWithTheSameCrc) {
    const std::vector<std::uint8_t> data = pattern(5000000);
    Crc16 expected;
    write_with_crc(data.data(), data.size(), nullptr, expected);
    for (std::size_t piece : {1u, 4096u, 16384u, 131072u, 300001u}) {
        SCOPED_TRACE(piece);
        std::vector<std::uint8_t> written;
        FileStream output;
        output.open_sink(written, "OUT");
        Crc16 crc;
        Crc16 counted_only;
        {
            OutputThread thread(&output, crc);
            OutputThread counting(nullptr, counted_only);
            for (std::size_t at = 0; at < data.size(); at += piece) {
                std::size_t count = std::min(piece, data.size() - at);
                thread.put(data.data() + at, count);
                counting.put(data.data() + at, count);
            }
            thread.finish();
            counting.finish();
        }
        EXPECT_TRUE(written == data);
        EXPECT_EQ(crc.value(), expected.value());
        EXPECT_EQ(counted_only.value(), expected.value());
    }
}

// A write that fails is the decoder's failure: on a later put, or at the end.
TEST(CodecOutputThread, AFailedWriteIsThrownToTheDecoder) {
    const std::vector<std::uint8_t> data = pattern(1000000);
    const std::uint8_t nothing = 0;
    for (std::size_t size : {std::size_t{10}, data.size()}) {
        SCOPED_TRACE(size);
        FileStream read_only;
        read_only.open_memory(std::span<const std::uint8_t>(&nothing, 0), "OUT");
        Crc16 crc;
        OutputThread thread(&read_only, crc);
        try {
            thread.put(data.data(), size);
            thread.finish();
            ADD_FAILURE() << "no failure";
        } catch (const FatalError& e) {
            EXPECT_EQ(e.kind, Failure::cant_write_file);
            EXPECT_EQ(e.name, "OUT");
        }
    }
}

}  // namespace
}  // namespace zok
