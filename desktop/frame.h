#pragma once

#include "window_message.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace desktop {

// Frame: 16-bit message, 16-bit wParam, 32-bit lParam, 32-bit payload length,
// payload; all little-endian. The answer is a 32-bit result.
inline constexpr std::size_t kFrameHeaderSize = 12;
inline constexpr std::size_t kMaxFrameSize = std::size_t{1} << 20;
inline constexpr std::size_t kResultSize = 4;

std::vector<std::uint8_t> EncodeFrame(const WindowMessage& message);
std::array<std::uint8_t, kResultSize> EncodeResult(std::uint32_t result);
std::uint32_t DecodeResult(std::span<const std::uint8_t, kResultSize> bytes);

// Cuts a byte stream into frames.
class FrameReader {
public:
    enum class State { NeedMore, Ready, TooLarge };

    void Append(std::span<const std::uint8_t> bytes);
    // Takes the next complete frame out of the buffer. TooLarge is final.
    State Next(WindowMessage& out);

private:
    std::vector<std::uint8_t> buffer_;
    bool tooLarge_ = false;
};

}  // namespace desktop
