/*
 * Packs codes into bytes through a bit accumulator and a buffer; open must come first, and close
 * pads and flushes.
 */
#include "codec/bit_writer.h"

namespace zok {

void BitWriter::open(FileStream* output, std::uint32_t budget) {
    output_ = output;
    budget_ = budget;
    output_full_ = false;
    acc_ = 0;
    count_ = 0;
    used_ = 0;
}

void BitWriter::drain() {
    while (count_ >= 8 && !output_full_) {
        count_ -= 8;
        put_byte(static_cast<std::uint8_t>(acc_ >> count_));
    }
    // Once the budget is spent, leftover bits are discarded, so the accumulator cannot overflow
    // however much more is emitted.
    if (output_full_) count_ = 0;
    acc_ &= (std::uint64_t{1} << count_) - 1;
}

void BitWriter::close() {
    drain();
    if (count_ > 0 && !output_full_) put_byte(static_cast<std::uint8_t>(acc_ << (8 - count_)));
    count_ = 0;
    flush();
}

void BitWriter::flush() {
    if (used_ > 0 && output_ != nullptr) output_->write_block(buffer_.data(), used_);
    used_ = 0;
}

}  // namespace zok
