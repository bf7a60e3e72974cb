#pragma once
#include <cstdint>
#include <cstring>

#include "codec/block_transfer.h"
#include "codec/decoder.h"
#include "ops/progress.h"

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

// The member loop for one decoder: literals and matches into the ring window, full windows
// out through the CRC, a tick per dictionary_size bytes.
template <class Decoder>
void run_decoder(DecodeRun& run) {
    Decoder decoder;
    std::uint8_t* const window = run.context.window;
    FileStream* const output = run.output;
    const long dictionary_size = 1L << run.context.dictionary_bits;
    std::uint32_t& restored = run.restored_count;
    decoder.open(run.context);

    std::uint32_t remaining = run.original_size;
    unsigned offset = 0;
    long countdown = dictionary_size - 1;
    while (remaining > 0) {
        unsigned c = decoder.next_symbol();
        if (c < 256) {
            window[offset++] = static_cast<std::uint8_t>(c);
            if (offset == window_size) {
                write_with_crc(window, window_size, output, run.crc);
                offset = 0;
            }
            ++restored;
            --remaining;
            --countdown;
        } else {
            unsigned length = c - run.length_offset;
            unsigned distance = decoder.next_distance(offset);
            // The member ends inside its last match.
            if (length > remaining) length = static_cast<unsigned>(remaining);
            unsigned source = (offset - distance - 1) & (window_size - 1);
            restored += length;
            countdown -= length;
            remaining -= length;
            // A match may overlap the bytes it produces, so it is copied front to back; a
            // distance of 8 or more lets whole words move at once.
            if (offset + length <= window_size && source + length <= window_size) {
                if (distance >= 7) {
                    std::uint8_t* to = window + offset;
                    const std::uint8_t* from = window + source;
                    unsigned n = length;
                    while (n >= 8) {
                        std::memcpy(to, from, 8);
                        to += 8;
                        from += 8;
                        n -= 8;
                    }
                    while (n-- > 0) *to++ = *from++;
                } else {
                    for (unsigned i = 0; i < length; ++i) window[offset + i] = window[source + i];
                }
                offset += length;
                if (offset == window_size) {
                    write_with_crc(window, window_size, output, run.crc);
                    offset = 0;
                }
            } else {
                for (unsigned i = 0; i < length; ++i) {
                    window[offset++] = window[source];
                    source = (source + 1) & (window_size - 1);
                    if (offset == window_size) {
                        write_with_crc(window, window_size, output, run.crc);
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
    write_with_crc(window, offset, output, run.crc);
    if (restored % dictionary_size != 0) decode_tick(run);
    run.context.check_input();
}

}  // namespace zok
