#pragma once
#include <atomic>
#include <cstdint>
#include <span>

#include "base/block_report.h"
#include "system/file_stream.h"

namespace zok {

// One member handed to the codec.
struct CodecJob {
    // Source data (encoding) or the member's compressed data at its first byte (decoding).
    // Null when decoding from memory_source.
    FileStream* input = nullptr;
    // Compressed data (encoding) or restored data (decoding); null when decoding only
    // runs the data through the CRC.
    FileStream* output = nullptr;
    std::uint32_t original_size = 0;
    // Set by encode_member, given to decode_member.
    std::uint32_t packed_size = 0;
    // Read by decode_member only.
    std::uint16_t dictionary_bits = 13;
    std::uint16_t method = 0;
    // Compressed data in memory (at most 4,096 bytes are read), used when input is null.
    std::span<const std::uint8_t> memory_source;
    // Hears of each block of 2^dictionary_bits original bytes coded; null: nobody listens.
    BlockReport* progress = nullptr;
    // Once set (by another thread), coding ends early: the encoder's input reads as ended,
    // the decoder stops as on a break. The result is of no use then.
    const std::atomic<bool>* cancel = nullptr;
    // Decoding: the restored data go through the CRC and out on a thread of their own.
    bool output_thread = false;
    // Result: the CRC-16 of the original data read (encoding) or restored (decoding).
    std::uint16_t crc = 0;
};

}  // namespace zok
