#pragma once
#include <cstdint>
#include <vector>

namespace zok {

// Collects bits most significant first into bytes; the last byte is padded with zero bits.
class BitSink {
public:
    void put(std::uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i) {
            current_ = static_cast<std::uint8_t>((current_ << 1) | ((value >> i) & 1));
            if (++pending_ == 8) {
                bytes_.push_back(current_);
                current_ = 0;
                pending_ = 0;
            }
        }
    }
    std::vector<std::uint8_t> finish() {
        if (pending_ > 0) put(0, 8 - pending_);
        return std::move(bytes_);
    }

private:
    std::vector<std::uint8_t> bytes_;
    std::uint8_t current_ = 0;
    int pending_ = 0;
};

}  // namespace zok
