#pragma once
// Members packed by the archiver's own encoder.
#include "sfx_file.h"

#include <cstddef>
#include <limits>
#include <string>

namespace sfx_test {

inline constexpr std::size_t memory_for_qz5 = std::numeric_limits<std::size_t>::max();
// Memory that holds the 4 KiB working set but not the 8 KiB one: the encoder writes -qz4-.
inline constexpr std::size_t memory_for_qz4 = 120000;

// The data packed with -qz5-, or with -qz4- when the memory only allows that.
Member encoded_member(const std::string& name, const Bytes& data, std::size_t available_memory);

}  // namespace sfx_test
