#pragma once
#include <cstddef>
#include <cstdint>

#include "codec/crc16.h"
#include "system/file_stream.h"

namespace zok {

// Reads up to count bytes straight from the file into data and runs them through the CRC;
// returns the number read (0 at the end of the file).
std::size_t read_with_crc(std::uint8_t* data, std::size_t count, FileStream& stream, Crc16& crc);

// Runs count bytes through the CRC, then writes them; a null stream only counts the CRC.
// A short write on a character device is ignored, any other is fatal.
void write_with_crc(const std::uint8_t* data, std::size_t count, FileStream* stream, Crc16& crc);

}  // namespace zok
