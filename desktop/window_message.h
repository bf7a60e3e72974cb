#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace desktop {

inline constexpr std::uint16_t WM_NULL = 0x0000;
inline constexpr std::uint16_t WM_CLOSE = 0x0010;
inline constexpr std::uint16_t WM_USER = 0x0400;

// Tells apart the programs that send messages, for as long as each one's
// connection is open.
using SenderId = std::uintptr_t;

// A window message as it travels between programs; the payload stands in for
// a global memory block handed over with the message.
struct WindowMessage {
    std::uint16_t message = 0;
    std::uint16_t wParam = 0;
    std::uint32_t lParam = 0;
    std::vector<std::uint8_t> payload;
};

}  // namespace desktop
