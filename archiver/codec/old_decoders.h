#pragma once
#include <cstdint>

#include "codec/decoder.h"

namespace zok {

// -lzs-: bit-oriented, a match names an absolute position in a 2,048-byte ring whose first
// byte of data is written at 2,031.
class LzsDecoder {
public:
    void open(DecoderContext& context) {
        bits_ = &context.bits;
        bits_->open(context.bytes);
    }
    unsigned next_symbol() {
        if (bits_->take_bits(1) != 0) return bits_->take_bits(8);
        position_ = bits_->take_bits(11);
        return bits_->take_bits(4) + 256;
    }
    // The distance that makes the copy start at the ring position of the match.
    unsigned next_distance(unsigned window_offset) const { return (window_offset - position_ - 18) & 2047; }

private:
    BitReader* bits_ = nullptr;
    unsigned position_ = 0;
};

// -lz5-: byte-oriented with a flag byte before every eight symbols; a match names an absolute
// position in a 4,096-byte ring whose first byte of data is written at 4,078 and whose other
// positions start out with a fixed preset.
class Lz5Decoder {
public:
    void open(DecoderContext& context);
    unsigned next_symbol() {
        if (--flags_left_ < 0) {
            flags_left_ = 7;
            flags_ = next_byte();
        }
        const unsigned c = next_byte();
        const unsigned literal = flags_ & 1;
        flags_ >>= 1;
        if (literal != 0) return c;
        const unsigned d = next_byte();
        position_ = c + ((d & 0xF0) << 4);
        return (d & 0x0F) + 256;
    }
    unsigned next_distance(unsigned window_offset) const { return (window_offset - position_ - 19) & 4095; }

private:
    // -lz5- data cannot end in the zeros past the member, so a member that asks for more is
    // broken rather than padded with invented matches.
    unsigned next_byte() {
        const unsigned b = bytes_->next_byte();
        check_data(!bytes_->used_past_end(), *bytes_);
        return b;
    }

    ByteSource* bytes_ = nullptr;
    unsigned flags_ = 0;
    int flags_left_ = 0;
    unsigned position_ = 0;
};

}  // namespace zok
