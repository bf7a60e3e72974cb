#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <vector>

#include "codec/bit_reader.h"
#include "codec/bit_writer.h"
#include "codec/codec_job.h"
#include "codec/decoder.h"
#include "codec/method_table.h"
#include "codec/sliding_dictionary.h"

namespace zok {

// What the system offers in one piece when memory is no concern.
inline constexpr std::size_t plentiful_memory = std::numeric_limits<std::size_t>::max();

// The codec of a run: the prepared encoder with its working memory (kept until the run
// ends) and the decoding window.
class Codec {
public:
    // Selects the encoder for method 5 (or 1) and obtains its working memory from what
    // `available_memory` allows in one piece; returns the method really written: 5 becomes 4
    // when only the 4 KiB working set fits. Too little even for that: "Memory overflow".
    unsigned prepare_encoder(unsigned method, std::size_t available_memory = plentiful_memory);
    // Compresses job.original_size bytes of job.input into job.output; sets job.packed_size
    // (equal to the original size when the output would not have been smaller) and job.crc.
    void encode_member(CodecJob& job);
    // Restores job.original_size bytes of a member with method job.method (one with a
    // decoder) into job.output (null: CRC only); sets job.crc.
    void decode_member(CodecJob& job);

    // The last restored bytes: a member of at most 16,384 bytes lies here from offset 0.
    std::span<const std::uint8_t, window_size> window() const {
        return std::span<const std::uint8_t, window_size>(reinterpret_cast<const std::uint8_t*>(window_.data()),
                                                          window_size);
    }
    unsigned dictionary_bits() const { return dictionary_bits_; }
    std::size_t symbol_buffer_size() const { return symbol_buffer_size_; }

private:
    std::array<WindowByte, window_size> window_{};
    ByteSource bytes_;
    BitWriter writer_;
    EncodeRoutine encoder_ = nullptr;
    unsigned dictionary_bits_ = 13;
    std::unique_ptr<SlidingDictionary> dictionary_;
    std::vector<std::uint8_t> symbol_buffer_;
    std::size_t symbol_buffer_size_ = 0;
};

}  // namespace zok
