#pragma once
#include <cstdint>
#include <vector>

namespace zok {

// Packs `data` as -qz2- with a greedy LZ77 parse over a window of 2^dictionary_bits bytes.
std::vector<std::uint8_t> pack_qz2(const std::vector<std::uint8_t>& data, unsigned dictionary_bits);

}  // namespace zok
