#include "trailer_solver.h"

#include <vector>

#include "ops/trailer_constants.h"
#include "ops/trailer_crc.h"

namespace zok {
namespace {

// The four CRCs after `start`, the 8 bytes of `x` and then `tail`, as one 64-bit vector.
std::uint64_t crcs_after(const std::array<std::uint16_t, 4>& start, std::uint64_t x,
                         const std::vector<std::uint8_t>& tail) {
    TrailerCrc crc(start);
    std::array<std::uint8_t, 8> bytes{};
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<std::uint8_t>(x >> (8 * i));
    crc.add(bytes.data(), bytes.size());
    crc.add(tail.data(), tail.size());
    std::uint64_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint64_t>(crc.values()[i]) << (16 * i);
    return v;
}

}  // namespace

std::optional<std::array<std::uint8_t, 8>> solve_trailer(const std::array<std::uint16_t, 4>& state) {
    // The CRC is linear over GF(2): result(x) = result(0) XOR (sum of the columns of the set bits of x),
    // where a column is the effect of one bit with a zero start and zero signature.
    const std::vector<std::uint8_t> signature(trailer::signature.begin(), trailer::signature.end());
    const std::vector<std::uint8_t> zeros(signature.size(), 0);
    std::uint64_t expected = 0;
    for (int i = 0; i < 4; ++i) expected |= static_cast<std::uint64_t>(trailer::expected_crc) << (16 * i);
    const std::uint64_t target = expected ^ crcs_after(state, 0, signature);

    // Row r: which unknown bits flip result bit r, and the wanted value of result bit r.
    std::array<std::uint64_t, 64> rows{};
    std::array<std::uint8_t, 64> wanted{};
    for (int j = 0; j < 64; ++j) {
        const std::uint64_t column = crcs_after({}, std::uint64_t{1} << j, zeros);
        for (int r = 0; r < 64; ++r) rows[r] |= ((column >> r) & 1) << j;
    }
    for (int r = 0; r < 64; ++r) wanted[r] = static_cast<std::uint8_t>((target >> r) & 1);

    for (int j = 0; j < 64; ++j) {
        int pivot = j;
        while (pivot < 64 && !((rows[pivot] >> j) & 1)) ++pivot;
        if (pivot == 64) return std::nullopt;
        std::swap(rows[j], rows[pivot]);
        std::swap(wanted[j], wanted[pivot]);
        for (int r = 0; r < 64; ++r) {
            if (r != j && ((rows[r] >> j) & 1)) {
                rows[r] ^= rows[j];
                wanted[r] ^= wanted[j];
            }
        }
    }
    std::array<std::uint8_t, 8> bytes{};
    for (int j = 0; j < 64; ++j) bytes[j / 8] = static_cast<std::uint8_t>(bytes[j / 8] | (wanted[j] << (j % 8)));
    return bytes;
}

}  // namespace zok
