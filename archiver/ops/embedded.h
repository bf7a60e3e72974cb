#pragma once
#include <cstdint>
#include <span>

#include "codec/codec.h"
#include "system/file_stream.h"

namespace zok {

// Expands an embedded blob: 16-bit packed size, 16-bit original size (both little-endian),
// then the packed data in -qz2- with 13 dictionary bits. The bytes go to `output`; with a
// null output they stay in codec.window() from offset 0. No progress is shown.
void expand_embedded(Codec& codec, FileStream* output, std::span<const std::uint8_t> blob);

}  // namespace zok
