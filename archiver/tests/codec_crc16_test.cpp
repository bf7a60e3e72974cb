/*
 * Checks the CRC-16 class against a known check value, and its adding of whole runs against its
 * adding of single bytes over the same pseudo-random data.
 */
#include <gtest/gtest.h>

#include <vector>

#include "codec/crc16.h"

TEST(Crc16, CheckValueOfTheDigits) {
    zok::Crc16 crc;
    const char* digits = "123456789";
    crc.add(reinterpret_cast<const std::uint8_t*>(digits), 9);
    EXPECT_EQ(crc.value(), 0xBB3D);
}

// Long runs take a faster way than single bytes: every length, start value and alignment
// must give the byte-at-a-time CRC.
TEST(Crc16, AnyRunGivesTheByteAtATimeValue) {
    std::vector<std::uint8_t> data(1200);
    std::uint32_t seed = 1;
    for (auto& b : data) {
        seed = seed * 1103515245 + 12345;
        b = static_cast<std::uint8_t>(seed >> 16);
    }
    for (std::size_t start : {0, 1, 7, 13}) {
        // Lengths go up by 1 to 140 and by 97 after that, so short runs are tried one by one and
        // long ones sampled; the bound keeps start + length within the 1200 bytes.
        for (std::size_t length = 0; length + start <= data.size(); length += length < 140 ? 1 : 97) {
            zok::Crc16 whole;
            zok::Crc16 bytewise;
            whole.add(data.data(), start);
            bytewise.add(data.data(), start);
            whole.add(data.data() + start, length);
            for (std::size_t i = 0; i < length; ++i) bytewise.add_byte(data[start + i]);
            ASSERT_EQ(whole.value(), bytewise.value()) << "start " << start << ", length " << length;
        }
    }
}
