/*
 * Checks the byte form of messages and results, and the reader that puts frames together again
 * from a stream. EncodeFrame supplies the reader's input, and the tests for refusal then overwrite
 * the length in an encoded header.
 */
#include "frame.h"

#include <gtest/gtest.h>

namespace desktop {
namespace {

TEST(Frame, IsLittleEndianHeaderThenPayload) {
    const auto bytes = EncodeFrame({0x040E, 0x1234, 0xA1B2C3D4, {7, 8}});
    // The message and wParam take two bytes each, lParam and the payload length four each, lowest
    // byte first; the length here is 2.
    const std::vector<std::uint8_t> expected = {0x0E, 0x04, 0x34, 0x12, 0xD4, 0xC3, 0xB2, 0xA1, 2, 0, 0, 0, 7, 8};
    EXPECT_EQ(bytes, expected);
}

TEST(Frame, ReaderCollectsFramesSplitAnywhere) {
    auto stream = EncodeFrame({0x040C, 1, 2, {}});
    // A payload of 300 bytes needs more than one byte of the length field: 300 is 0x012C, sent as
    // 2C 01 00 00.
    const auto second = EncodeFrame({0x040E, 0, 0, std::vector<std::uint8_t>(300, 0xAB)});
    stream.insert(stream.end(), second.begin(), second.end());

    FrameReader reader;
    std::vector<WindowMessage> got;
    WindowMessage message;
    // Single bytes put a break at every position, in the headers as well as in the payload.
    for (std::uint8_t byte : stream) {
        reader.Append(std::span(&byte, 1));
        while (reader.Next(message) == FrameReader::State::Ready) got.push_back(message);
    }
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].message, 0x040C);
    EXPECT_EQ(got[0].wParam, 1);
    EXPECT_EQ(got[0].lParam, 2u);
    EXPECT_EQ(got[1].payload, std::vector<std::uint8_t>(300, 0xAB));
}

TEST(Frame, LargestFrameIsTakenOneByteMoreIsRefusedForGood) {
    const std::size_t largest = kMaxFrameSize - kFrameHeaderSize;
    FrameReader accepting;
    accepting.Append(EncodeFrame({1, 0, 0, std::vector<std::uint8_t>(largest)}));
    WindowMessage message;
    EXPECT_EQ(accepting.Next(message), FrameReader::State::Ready);
    EXPECT_EQ(message.payload.size(), largest);

    FrameReader refusing;
    auto header = EncodeFrame({1, 0, 0, {}});
    // Writes a length one above the limit into the header alone. No payload follows, so the reader
    // has to refuse before it collects any.
    header[8] = static_cast<std::uint8_t>((largest + 1) & 0xFF);
    header[9] = static_cast<std::uint8_t>(((largest + 1) >> 8) & 0xFF);
    header[10] = static_cast<std::uint8_t>(((largest + 1) >> 16) & 0xFF);
    refusing.Append(header);
    EXPECT_EQ(refusing.Next(message), FrameReader::State::TooLarge);
    // A proper frame does not bring the reader back: once a length is refused, it has no known
    // place where the next frame starts.
    refusing.Append(EncodeFrame({1, 0, 0, {}}));
    EXPECT_EQ(refusing.Next(message), FrameReader::State::TooLarge);
}

TEST(Frame, ResultRoundTrips) {
    const auto bytes = EncodeResult(0x01020304);
    EXPECT_EQ(bytes[0], 4);
    EXPECT_EQ(DecodeResult(bytes), 0x01020304u);
}

}  // namespace
}  // namespace desktop
