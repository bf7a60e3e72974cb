#include <gtest/gtest.h>

#include "codec/crc16.h"

TEST(Crc16, CheckValueOfTheDigits) {
    zok::Crc16 crc;
    const char* digits = "123456789";
    crc.add(reinterpret_cast<const std::uint8_t*>(digits), 9);
    EXPECT_EQ(crc.value(), 0xBB3D);
}
