/*
 * Checks the bit reader, the bit writer and write_with_crc at their limits. The reader runs over a
 * stream in memory whose ByteSource is held to a packed size, and check_member_end judges whether
 * more was used than is there. The writer runs through the helper written, which puts the bits
 * into a scratch file and reads it back to compare.
 */
#include <gtest/gtest.h>

#include "codec/bit_reader.h"
#include "codec/bit_writer.h"
#include "codec/block_transfer.h"
#include "codec_test_support.h"

namespace zok::test {
namespace {

TEST(CodecBitReader, LooksAheadPastThePackedSizeButNeverUsesIt) {
    const Bytes data = {0xA5, 0xFF, 0xFF, 0xFF, 0xFF};
    FileStream in;
    in.open_memory(data, "ARCHIVE.LZH");
    ByteSource source;
    // The member has 2 bytes, though the stream holds 5; the 0xFF bytes after it must not show up
    // in the bits.
    source.open(in, 2);
    BitReader bits;
    bits.open(source);
    std::uint32_t restored = 0;
    DecoderContext context{source, bits, nullptr, restored, 13};
    EXPECT_EQ(bits.take_bits(0), 0u);
    EXPECT_EQ(bits.take_bits(4), 0xAu);
    EXPECT_EQ(bits.take_bits(12), 0x5FFu);
    EXPECT_EQ(bits.peek(16), 0u) << "the look-ahead past the member reads as zeros";
    EXPECT_EQ(in.tell(), 2u);
    EXPECT_NO_THROW(context.check_member_end());
    // All 16 bits are used by now, so one more goes past the member.
    bits.skip_bits(1);
    try {
        context.check_member_end();
        ADD_FAILURE() << "a bit past the member was used";
    } catch (const FatalError& e) {
        EXPECT_EQ(e.kind, Failure::broken_archive);
        EXPECT_EQ(e.name, "ARCHIVE.LZH");
    }
    // A reader that goes on stops by itself within a few bytes.
    EXPECT_THROW(for (int i = 0; i < 4; ++i) bits.skip_bits(16), FatalError);
}

// A stream shorter than the packed size fails only when a missing byte is really used.
TEST(CodecBitReader, MissingBytesAreAReadErrorOnceUsed) {
    const Bytes data = {1, 2, 3};
    FileStream in;
    in.open_memory(data, "ARCHIVE.LZH");
    ByteSource source;
    source.open(in, 100);
    BitReader bits;
    bits.open(source);
    std::uint32_t restored = 0;
    DecoderContext context{source, bits, nullptr, restored, 13};
    bits.skip_bits(8);
    EXPECT_NO_THROW(context.check_member_end());  // three bytes taken: the look-ahead reaches byte 3
    // The 8 used bits and 16 of look-ahead fill the 3 bytes; one more bit needs a fourth, which
    // the stream lacks.
    bits.skip_bits(1);
    try {
        context.check_member_end();
        ADD_FAILURE() << "no error";
    } catch (const FatalError& e) {
        EXPECT_EQ(e.kind, Failure::cant_read_file);
        EXPECT_EQ(e.name, "ARCHIVE.LZH");
    }
}

Bytes written(const std::function<void(BitWriter&)>& emit, std::uint32_t budget, bool* full = nullptr) {
    const std::string path = scratch_path("bits");
    FileStream out;
    EXPECT_TRUE(out.create(path));
    BitWriter writer;
    writer.open(&out, budget);
    emit(writer);
    // Closing the writer puts out the padded last byte, so it comes before the file is closed and
    // read.
    writer.close();
    out.close();
    if (full != nullptr) *full = writer.output_full();
    return read_file(path);
}

TEST(CodecBitWriter, PadsOnlyAPartlyFilledLastByte) {
    EXPECT_EQ(written([](BitWriter& w) { w.emit_bits(16, 0x1234); }, 100), (Bytes{0x12, 0x34}));
    EXPECT_EQ(written([](BitWriter& w) { w.emit_bits(3, 0b101); }, 100), (Bytes{0xA0}));
    EXPECT_EQ(written(
                  [](BitWriter& w) {
                      // emit_code takes its code from the top of 16 bits: 111 from 0xE000 and
                      // 00001 from 0x0800 make 0xE1.
                      w.emit_code(3, 0xE000);
                      w.emit_code(5, 0x0800);
                  },
                  100),
              (Bytes{0xE1}));
    EXPECT_EQ(written([](BitWriter&) {}, 100), Bytes{});
}

TEST(CodecBitWriter, StopsAtTheBudgetAndSetsOutputFull) {
    bool full = false;
    EXPECT_EQ(written(
                  [](BitWriter& w) {
                      w.emit_bits(16, 0xABCD);
                      // The budget of 2 bytes is spent, so the third is dropped and the flag set.
                      w.emit_bits(8, 0xEF);
                  },
                  2, &full),
              (Bytes{0xAB, 0xCD}));
    EXPECT_TRUE(full);
    // Filling the budget exactly does not count as full.
    EXPECT_EQ(written([](BitWriter& w) { w.emit_bits(16, 0xABCD); }, 2, &full), (Bytes{0xAB, 0xCD}));
    EXPECT_FALSE(full);
}

TEST(CodecBlockTransfer, WriteWithoutStreamOnlyCountsTheCrc) {
    const Bytes digits = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    Crc16 crc;
    write_with_crc(digits.data(), digits.size(), nullptr, crc);
    // The usual check value of this CRC for the digits 1 to 9; the empty block after it must leave
    // the sum unchanged.
    EXPECT_EQ(crc.value(), 0xBB3D);
    write_with_crc(digits.data(), 0, nullptr, crc);
    EXPECT_EQ(crc.value(), 0xBB3D);
}

}  // namespace
}  // namespace zok::test
