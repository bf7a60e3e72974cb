#pragma once
#include <array>
#include <cstdint>

#include "system/file_stream.h"

namespace zok {

// Most significant bit first. At most `packed_budget` bytes reach the output; the byte that
// would exceed it sets output_full, and from then on everything is dropped.
class BitWriter {
public:
    // Starts a member's output with the budget of bytes that may be written.
    void open(FileStream* output, std::uint32_t budget);
    // The n most significant bits of the left-aligned 16-bit code (n up to 16).
    void emit_code(unsigned n, unsigned code) { put(n, code >> (16 - n)); }
    // The n least significant bits of value (n up to 16).
    void emit_bits(unsigned n, unsigned value) { put(n, value & ((1u << n) - 1)); }
    // Ends the member: a partly filled last byte padded with zero bits, everything flushed.
    void close();

    bool output_full() const { return output_full_; }
    std::uint32_t packed_budget() const { return budget_; }

private:
    void put(unsigned n, unsigned value) {
        acc_ = (acc_ << n) | value;
        count_ += n;
        if (count_ >= 32) drain();
    }
    void drain();
    void put_byte(std::uint8_t b) {
        if (budget_ == 0) {
            output_full_ = true;
            return;
        }
        --budget_;
        buffer_[used_++] = b;
        if (used_ == buffer_.size()) flush();
    }
    void flush();

    FileStream* output_ = nullptr;
    std::uint32_t budget_ = 0;
    bool output_full_ = false;
    std::uint64_t acc_ = 0;  // pending bits in the low `count_` bits
    unsigned count_ = 0;
    std::array<std::uint8_t, 8192> buffer_{};
    std::size_t used_ = 0;
};

}  // namespace zok
