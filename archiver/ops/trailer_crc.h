#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace zok {

// The four CRCs of a distribution trailer, computed side by side in one pass over the data.
class TrailerCrc {
public:
    TrailerCrc() = default;
    explicit TrailerCrc(const std::array<std::uint16_t, 4>& start) : crcs_(start) {}

    void add(const std::uint8_t* data, std::size_t count);
    const std::array<std::uint16_t, 4>& values() const { return crcs_; }

private:
    std::array<std::uint16_t, 4> crcs_{};
};

}  // namespace zok
