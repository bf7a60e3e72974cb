#pragma once
#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstring>
#include <cstdint>

#include "system/file_stream.h"

namespace zok {

static_assert(std::endian::native == std::endian::little, "the bit reader loads words");

// Reading past the end of a member, the one rule for every decoder. A member's compressed
// bytes end at its packed size, and the stream may end before that. Past either end the
// member reads as zero bytes, so a reader may fetch ahead freely and never takes a byte of
// the next member; a decoder that goes on to use such bytes fails:
//   - "Can't read file" when a byte the stream lacked is among those the decoder has taken
//     (the bit reader counts its 16 look-ahead bits as taken);
//   - else "Broken archive." for data used past the packed size.
// Tables that make no sense fail the same way. Every such test is check_data (below), so a
// decoder states the condition its data must meet and never tests these limits itself.

// The one check of a member's compressed data: `valid` false ends the run through the
// reader's fail(), by the rule above.
template <class Reader>
inline void check_data(bool valid, const Reader& reader) {
    if (!valid) [[unlikely]]
        reader.fail();
}

// The compressed bytes of one member, fetched from the stream in blocks: a stream that ends
// early is reported only once a decoder uses a missing byte.
class ByteSource {
public:
    void open(FileStream& input, std::uint32_t packed_size, const std::atomic<bool>* cancel = nullptr);

    std::uint8_t next_byte() {
        if (next_ == end_) fill();
        ++delivered_;
        return *next_++;
    }
    // At least `count` (up to 8) bytes readable at next(), zero-padded past the member.
    const std::uint8_t* ensure(unsigned count) {
        if (static_cast<unsigned>(end_ - next_) < count) fill();
        return next_;
    }
    void advance(unsigned count) {
        next_ += count;
        delivered_ += count;
    }

    // The member's own bytes in the buffer, for a reader that takes them directly: the
    // data_ahead() bytes from next() on, never past the packed size nor where the stream
    // fell short.
    const std::uint8_t* next() const { return next_; }
    std::uint64_t data_ahead() const {
        std::uint64_t next_index = fetched_ - static_cast<std::uint64_t>(end_ - next_);
        std::uint64_t data_end = std::min(fetched_, available_);
        return data_end > next_index ? data_end - next_index : 0;
    }

    std::uint64_t delivered() const { return delivered_; }
    // The member's bytes that exist: the packed size, less what the stream lacked so far.
    std::uint64_t available() const { return available_; }
    // A byte handed out lies past the member's data.
    bool used_past_end() const { return delivered_ > available_; }
    // One of the first `count` bytes is one the stream lacked.
    bool lacks_any_of(std::uint64_t count) const { return count > missing_from_; }
    // The failure after the first `taken` bytes were used, by the rule above.
    [[noreturn]] void fail_after(std::uint64_t taken) const;
    [[noreturn]] void fail() const { fail_after(delivered_); }

private:
    void fill();

    static constexpr unsigned block = 65536;
    FileStream* input_ = nullptr;
    const std::atomic<bool>* cancel_ = nullptr;
    std::uint64_t left_ = 0;                          // packed bytes not yet fetched from the stream
    std::uint64_t fetched_ = 0;                       // bytes placed in the buffer, zeros past the end included
    std::uint64_t missing_from_ = ~std::uint64_t{0};  // index of the first byte the stream lacked
    std::uint64_t available_ = 0;
    std::uint64_t delivered_ = 0;  // bytes handed out
    std::array<std::uint8_t, block + 16> buffer_{};
    const std::uint8_t* next_ = buffer_.data();
    const std::uint8_t* end_ = buffer_.data();
};

// Tops up an accumulator holding `count` bits (below 64) at its top with the whole bytes
// that fit from `bytes` (8 readable), leaving 56 to 63 bits; returns the bytes taken.
inline unsigned load_whole_bytes(const std::uint8_t* bytes, std::uint64_t& acc, unsigned& count) {
    std::uint64_t word;
    std::memcpy(&word, bytes, 8);
    acc |= __builtin_bswap64(word) >> count;  // the stream is most significant byte first
    unsigned taken = (63 - count) >> 3;
    count |= 56;  // the same as adding the bits of the bytes taken
    return taken;
}

// A bit reader's state as plain values for a hot loop, which reads straight from the byte
// source's buffer. Each refill needs 8 of the member's own bytes ahead (can_refill), so the
// loop never reaches past the member's data and checks nothing else; a refill leaves at least
// 56 bits to use. Taken by BitReader::begin_run, handed back by BitReader::end_run.
class BitRun {
public:
    bool can_refill() const { return data_end_ - next_ >= 8; }
    void refill() { next_ += load_whole_bytes(next_, acc_, count_); }
    unsigned peek(unsigned n) const { return static_cast<unsigned>(acc_ >> (64 - n)); }
    void skip_bits(unsigned n) {
        acc_ <<= n;
        count_ -= n;
    }
    unsigned take_bits(unsigned n) {
        unsigned v = static_cast<unsigned>(acc_ >> (63 - n) >> 1);  // n may be 0
        skip_bits(n);
        return v;
    }

private:
    friend class BitReader;
    BitRun(std::uint64_t acc, unsigned count, const std::uint8_t* next, const std::uint8_t* data_end)
        : acc_(acc), count_(count), next_(next), data_end_(data_end) {}

    std::uint64_t acc_;
    unsigned count_;
    const std::uint8_t* next_;
    const std::uint8_t* data_end_;
};

// Most significant bit first. The top 16 bits of the accumulator are the look-ahead.
class BitReader {
public:
    // The look-ahead holds the first 16 bits of the member from the start.
    void open(ByteSource& source) {
        source_ = &source;
        acc_ = 0;
        count_ = 0;
        refill();
    }
    // The next n bits (n up to 32) without taking them.
    unsigned peek(unsigned n) const { return static_cast<unsigned>(acc_ >> (64 - n)); }
    void skip_bits(unsigned n) {
        acc_ <<= n;
        count_ -= n;
        if (count_ < 32) refill();
    }
    unsigned take_bits(unsigned n) {
        if (n == 0) return 0;
        unsigned v = peek(n);
        skip_bits(n);
        return v;
    }
    // The bytes the bit-at-a-time reader would have taken by now: the 16 look-ahead bits
    // and every bit used, rounded up to bytes.
    std::uint64_t bytes_taken() const {
        std::uint64_t used = source_->delivered() * 8 - count_;
        return (used + 16 + 7) / 8;
    }
    [[noreturn]] void fail() const { source_->fail_after(bytes_taken()); }
    bool is_open() const { return source_ != nullptr; }
    BitRun begin_run() const { return BitRun(acc_, count_, source_->next(), source_->next() + source_->data_ahead()); }
    void end_run(const BitRun& run) {
        source_->advance(static_cast<unsigned>(run.next_ - source_->next()));
        acc_ = run.acc_;
        count_ = run.count_;
        if (count_ < 32) refill();
    }
    // Bits used beyond the member's data: only damaged data ask for them.
    bool overrun() const { return source_->delivered() * 8 - count_ > source_->available() * 8; }
    bool used_past_end() const { return overrun() || source_->lacks_any_of(bytes_taken()); }

private:
    void refill() {
        check_data(!overrun(), *this);
        source_->advance(load_whole_bytes(source_->ensure(8), acc_, count_));
    }

    ByteSource* source_ = nullptr;
    std::uint64_t acc_ = 0;
    unsigned count_ = 0;  // valid bits at the top of acc_, below 64
};

}  // namespace zok
