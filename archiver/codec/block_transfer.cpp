/*
 * Moves data between memory and a file stream while adding it to a running CRC; reads count just
 * the bytes received.
 */
#include "codec/block_transfer.h"

namespace zok {

std::size_t read_with_crc(std::uint8_t* data, std::size_t count, FileStream& stream, Crc16& crc) {
    std::size_t got = stream.read_block(data, count);
    crc.add(data, got);
    return got;
}

void write_with_crc(const std::uint8_t* data, std::size_t count, FileStream* stream, Crc16& crc) {
    crc.add(data, count);
    if (stream != nullptr) stream->write_block(data, count);
}

}  // namespace zok
