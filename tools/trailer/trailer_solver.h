#pragma once
#include <array>
#include <cstdint>
#include <optional>

namespace zok {

// The 8 bytes that, appended to data whose four trailer CRCs are `state` and followed by the
// signature, bring all four CRCs to the expected value. None when the system has no solution.
std::optional<std::array<std::uint8_t, 8>> solve_trailer(const std::array<std::uint16_t, 4>& state);

}  // namespace zok
