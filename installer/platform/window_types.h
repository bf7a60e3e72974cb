/*
 * Defines the 16-bit handle and message types with the DDE constants, and packs two 16-bit values
 * into one LPARAM and takes them out again.
 */
#pragma once

#include <cstdint>

namespace inskit {

// Windows' 16-bit handles and message parameters.
using HWND = std::uint16_t;
using ATOM = std::uint16_t;
using HGLOBAL = std::uint16_t;
using UINT = std::uint16_t;
using WPARAM = std::uint16_t;
using LPARAM = std::uint32_t;

inline constexpr HWND HWND_BROADCAST = 0xFFFF;

inline constexpr UINT WM_DDE_INITIATE = 0x03E0;
inline constexpr UINT WM_DDE_TERMINATE = 0x03E1;
inline constexpr UINT WM_DDE_ACK = 0x03E4;
inline constexpr UINT WM_DDE_EXECUTE = 0x03E8;

inline constexpr std::uint16_t DDE_ACK_POSITIVE = 0x8000;

inline constexpr unsigned GMEM_MOVEABLE = 0x0002;
inline constexpr unsigned GMEM_DDESHARE = 0x2000;

// MAKELONG(0x1234, 0xABCD) is 0xABCD1234. The high word is widened before the shift; otherwise it
// would be shifted as a signed int and could overflow.
constexpr LPARAM MAKELONG(std::uint16_t low, std::uint16_t high) {
    return static_cast<LPARAM>(low) | static_cast<LPARAM>(high) << 16;
}
constexpr std::uint16_t LOWORD(LPARAM value) { return static_cast<std::uint16_t>(value & 0xFFFF); }
// HIWORD(0xABCD1234) is 0xABCD.
constexpr std::uint16_t HIWORD(LPARAM value) { return static_cast<std::uint16_t>(value >> 16); }

}  // namespace inskit
