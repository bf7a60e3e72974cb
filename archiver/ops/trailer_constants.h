#pragma once
#include <array>
#include <cstdint>
#include <string_view>

// What makes a distribution trailer: checked by the archiver, written by tools/trailer.
// Changing any of these makes every existing trailer unrecognised.
namespace zok::trailer {

inline constexpr std::string_view signature = "J8DIST";
static_assert(signature.size() == 6);

// Reflected forms of four distinct irreducible polynomials of degree 16, so that the four
// CRCs together can be steered by 64 appended bits.
inline constexpr std::array<std::uint16_t, 4> polynomials = {0xB400, 0x8016, 0x8805, 0xD008};

inline constexpr std::uint16_t expected_crc = 0x4A38;

}  // namespace zok::trailer
