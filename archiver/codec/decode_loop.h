#pragma once
#include <cstdint>
#include <cstring>

#include "base/progress.h"
#include "codec/block_transfer.h"
#include "codec/decoder.h"

namespace zok {

// Everything one member's decoding needs besides the decoder itself.
struct DecodeRun {
    DecoderContext context;
    FileStream* output;
    Crc16& crc;
    ProgressState* progress;
    std::uint32_t original_size;
    unsigned length_offset;
    std::uint32_t& restored_count;
};

inline void decode_tick(DecodeRun& run) {
    if (run.progress != nullptr) run.progress->indicator_tick('o');
}

inline void write_window(const WindowByte* window, unsigned count, DecodeRun& run) {
    write_with_crc(reinterpret_cast<const std::uint8_t*>(window), count, run.output, run.crc);
}

// The member loop for one decoder: literals and matches into the ring window, full windows
// out through the CRC, a tick per dictionary_size bytes.
template <class Decoder>
void run_decoder(DecodeRun& run) {
    Decoder decoder;
    WindowByte* const window = run.context.window;
    const long dictionary_size = 1L << run.context.dictionary_bits;
    const unsigned length_offset = run.length_offset;
    decoder.open(run.context);

    std::uint32_t remaining = run.original_size;
    unsigned offset = 0;
    long countdown = dictionary_size - 1;
    while (remaining > 0) {
        unsigned c = decoder.next_symbol();
        if (c < 256) {
            window[offset++] = static_cast<WindowByte>(c);
            if (offset == window_size) {
                write_window(window, window_size, run);
                offset = 0;
            }
            --remaining;
            --countdown;
        } else {
            unsigned length = c - length_offset;
            // Published before each match, where a position model reads it.
            run.restored_count = run.original_size - remaining;
            unsigned distance = decoder.next_distance(offset);
            // The member ends inside its last match.
            if (length > remaining) length = remaining;
            unsigned source = (offset - distance - 1) & (window_size - 1);
            countdown -= length;
            remaining -= length;
            // A match may overlap the bytes it produces, so it is copied front to back; a
            // distance of 8 or more lets whole words move at once. The last word may run up
            // to 7 bytes past the match, into the oldest bytes of the ring, which no distance
            // reaches.
            if (offset + length + 8 <= window_size && source + length + 8 <= window_size) {
                WindowByte* to = window + offset;
                const WindowByte* from = window + source;
                if (distance >= 7) {
                    for (unsigned n = 0; n < length; n += 8) std::memcpy(to + n, from + n, 8);
                } else {
                    for (unsigned i = 0; i < length; ++i) to[i] = from[i];
                }
                offset += length;
            } else {
                for (unsigned i = 0; i < length; ++i) {
                    window[offset++] = window[source];
                    source = (source + 1) & (window_size - 1);
                    if (offset == window_size) {
                        write_window(window, window_size, run);
                        offset = 0;
                    }
                }
            }
        }
        if (countdown < 0) {
            decode_tick(run);
            countdown += dictionary_size;
        }
    }
    write_window(window, offset, run);
    if (run.original_size % dictionary_size != 0) decode_tick(run);
    run.context.check_member_end();
}

}  // namespace zok
