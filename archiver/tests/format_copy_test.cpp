/*
 * Checks copy_bytes on archives held in memory: the bytes written, the CRC, the number of blocks
 * reported and the error when the source ends early. The expected CRC is computed apart, over the
 * whole input at once.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "base/fatal.h"
#include "format/copy.h"
#include "format_support.h"

namespace zok {
namespace {

using namespace zok::test;

Bytes pattern(std::size_t size) {
    Bytes b(size);
    // i * 7 alone would repeat every 256 bytes. The slowly growing i / 251 shifts it, so that
    // blocks written in the wrong order change the result.
    for (std::size_t i = 0; i < size; ++i) b[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    return b;
}

struct BlockCount final : BlockReport {
    long blocks = 0;
    void block_done() override { ++blocks; }
};

TEST(CopyBytes, CopiesThroughTheCrcReportingEachBlock) {
    // A tick stands for a block of 2 to the power of bits bytes, a partial one included: 100000
    // bytes make 13 blocks of 8192 or 25 of 4096, 24576 make exactly 3, and 0 bytes none.
    struct Case {
        std::uint32_t size;
        unsigned bits;
        long ticks;
    } cases[] = {{0, 13, 0}, {20000, 13, 3}, {24576, 13, 3}, {100000, 13, 13}, {100000, 12, 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        Bytes data = pattern(c.size);
        MemoryArchive source(data);
        std::string path = testing::TempDir() + "format_copy_bytes.out";
        BlockCount count;
        Crc16 crc;
        crc.add_byte(0x55);  // the copy starts its own CRC
        {
            // The stream lives only in this inner block, so it is gone before the file is read
            // back.
            FileStream out;
            ASSERT_TRUE(out.create(path));
            copy_bytes(source.stream, &out, c.size, crc, &count, c.bits);
        }
        EXPECT_EQ(count.blocks, c.ticks);
        EXPECT_EQ(read_file(path), data);
        Crc16 expected;
        expected.add(data.data(), data.size());
        EXPECT_EQ(crc.value(), expected.value());
    }
}

TEST(CopyBytes, WithoutDestinationOnlyTheCrcRuns) {
    Bytes data = pattern(30000);
    MemoryArchive source(data);
    Crc16 crc;
    copy_bytes(source.stream, nullptr, 30000, crc, nullptr, 13);
    Crc16 expected;
    expected.add(data.data(), data.size());
    EXPECT_EQ(crc.value(), expected.value());
    EXPECT_EQ(source.stream.tell(), 30000u);
}

TEST(CopyBytes, ShortReadIsFatalWithTheSourceName) {
    Bytes data = pattern(10);
    MemoryArchive source(data);
    FileStream out;
    ASSERT_TRUE(out.create(testing::TempDir() + "format_copy_short.out"));
    Crc16 crc;
    try {
        // Asks for 11 bytes where the source has 10.
        copy_bytes(source.stream, &out, 11, crc, nullptr, 13);
        FAIL() << "a short read went unnoticed";
    } catch (const FatalError& e) {
        EXPECT_EQ(e.kind, Failure::cant_read_file);
        EXPECT_EQ(e.name, "TEST.LZH");
    }
}

}  // namespace
}  // namespace zok
