#include "codec/codec.h"

#include <algorithm>
#include <optional>
#include <system_error>

#include "base/fatal.h"
#include "codec/decode_loop.h"
#include "codec/encode_loop.h"

namespace zok {
namespace {
// The working memory is budgeted as the format's first encoder laid it out: the node tables of
// an 8 KiB or 4 KiB window, then the symbol buffer. Our tables differ, but the buffer's size
// decides where blocks end, so the budget is kept to the byte: it decides the output bytes.

// A group is a flag byte and up to eight symbols of at most three bytes, and it starts only
// while the buffer is below its usable size: behind that, room for the rest of one group.
constexpr std::size_t group_room = 24;
// The 8 KiB window's tables: 24,576 16-bit links, 16,384 parents, 8,448 newest positions,
// 16,384 back links and 8,448 pairs of depth and child count.
constexpr std::size_t large_tables = 148480;
// The large window is taken only with 4 KiB beside its tables, so that its symbol buffer
// holds at least 4,072 bytes.
constexpr std::size_t large_minimum = large_tables + 4096;
// A symbol buffer beyond 16,360 bytes is never taken, however much memory there is.
constexpr std::size_t largest_symbol_buffer = 16360;
constexpr std::size_t large_maximum = large_tables + largest_symbol_buffer + group_room;
// The 4 KiB window's tables, and its symbol buffer of a fixed size.
constexpr std::size_t small_tables = 82944;
constexpr std::size_t small_symbol_buffer = 7656;
constexpr std::size_t small_total = small_tables + small_symbol_buffer + group_room;
// A memory source holds one of the program's built-in texts, all shorter than this; no more
// is read from it.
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
    window_.fill(u8' ');
    std::optional<OutputThread> output_thread;
    if (job.output_thread) {
        try {
            output_thread.emplace(job.output, crc);
        } catch (const std::system_error&) {
            // No thread to spare: the output runs on this one.
        }
    }
    DecodeRun run{DecoderContext{bytes_, bits, window_.data(), restored, job.dictionary_bits},
                  job.output,
                  crc,
                  job.progress,
                  job.original_size,
                  method_table[job.method].length_offset,
                  restored,
                  output_thread ? &*output_thread : nullptr};
    decoder_routines[job.method](run);
    if (output_thread) output_thread->finish();
    job.crc = crc.value();
}

}  // namespace zok
