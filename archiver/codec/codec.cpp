/*
 * Runs a member through the encoder or decoder that the method selects. prepare_encoder must come
 * before encode_member, since it picks the routine and allocates the dictionary and symbol buffer,
 * which are then reused from member to member; decoding needs no such preparation. Both directions
 * leave the CRC in the job.
 */
#include "codec/codec.h"

#include <algorithm>

#include "base/fatal.h"
#include "codec/decode_loop.h"
#include "codec/encode_loop.h"

namespace zok {
namespace {
// Working memory: the dictionary tables of an 8 KiB or 4 KiB window, then the symbol buffer
// with 24 bytes of room for its last group.
constexpr std::size_t large_tables = 148480;
constexpr std::size_t large_minimum = 152576;
constexpr std::size_t large_maximum = 164864;
constexpr std::size_t small_total = 90624;
constexpr std::size_t small_symbol_buffer = 7656;
constexpr std::size_t group_room = 24;
constexpr std::size_t memory_source_limit = 4096;
}  // namespace

unsigned Codec::prepare_encoder(unsigned method, std::size_t available_memory) {
    // Read from the requested method, so a 5 that falls back to 4 keeps its own longest match.
    unsigned longest_match = method_table[method].longest_match;
    unsigned result = method;
    if (method == method_qz5 && available_memory >= large_minimum) {
        // Memory beyond the tables goes to the symbol buffer: from 4,072 bytes at the minimum to
        // 16,360 at the maximum.
        symbol_buffer_size_ = std::min(available_memory, large_maximum) - large_tables - group_room;
    } else {
        if (available_memory < small_total) fatal_error(Failure::memory_overflow);
        symbol_buffer_size_ = small_symbol_buffer;
        if (method == method_qz5) result = method_qz4;
    }
    dictionary_bits_ = method_table[result].dictionary_bits;
    encoder_ = encoder_routines[result];
    dictionary_ = std::make_unique<SlidingDictionary>(dictionary_bits_, longest_match);
    symbol_buffer_.assign(symbol_buffer_size_ + group_room, 0);
    return result;
}

void Codec::encode_member(CodecJob& job) {
    Crc16 crc;
    writer_.open(job.output, job.original_size);
    dictionary_->begin_member(*job.input, job.original_size, crc, job.progress, job.cancel);
    EncodeRun run{*dictionary_, EncoderContext{writer_, symbol_buffer_.data(), symbol_buffer_size_}};
    encoder_(run);
    // The budget began at the original size, so what is left of it is the saving; a spent budget
    // makes both sizes equal.
    job.packed_size = job.original_size - writer_.packed_budget();
    job.crc = crc.value();
}

void Codec::decode_member(CodecJob& job) {
    FileStream memory;
    FileStream* input = job.input;
    if (input == nullptr) {
        memory.open_memory(job.memory_source.first(std::min(job.memory_source.size(), memory_source_limit)), "");
        input = &memory;
    }
    bytes_.open(*input, job.packed_size, job.cancel);
    BitReader bits;
    Crc16 crc;
    std::uint32_t restored = 0;
    // window_ outlives the call; without this a member would start on the bytes of the one before.
    window_.fill(u8' ');
    DecodeRun run{DecoderContext{bytes_, bits, window_.data(), restored, job.dictionary_bits},
                  job.output,
                  crc,
                  job.progress,
                  job.original_size,
                  method_table[job.method].length_offset,
                  restored};
    decoder_routines[job.method](run);
    job.crc = crc.value();
}

}  // namespace zok
