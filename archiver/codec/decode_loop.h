#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "base/block_report.h"
#include "codec/block_transfer.h"
#include "codec/decoder.h"
#include "codec/output_thread.h"

namespace zok {

// Everything one member's decoding needs besides the decoder itself.
struct DecodeRun {
    DecoderContext context;
    FileStream* output;
    Crc16& crc;
    BlockReport* progress;
    std::uint32_t original_size;
    unsigned length_offset;
    std::uint32_t& restored_count;
    OutputThread* output_thread;  // null: the CRC and the output run here
};

inline void decode_tick(DecodeRun& run) { finish_block(run.progress); }

inline void write_window(const WindowByte* window, unsigned count, DecodeRun& run) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(window);
    if (run.output_thread != nullptr)
        run.output_thread->put(data, count);
    else
        write_with_crc(data, count, run.output, run.crc);
}

// A match copy may write this many bytes past the match.
inline constexpr unsigned copy_overrun = 16;

// Copies a match that ends at least copy_overrun bytes before the window's end; its source
// may wrap. Always inlined: optimised across files, the compiler would call it for every match.
[[gnu::always_inline]] inline void copy_match(WindowByte* window, unsigned offset, unsigned distance, unsigned length) {
    unsigned source = (offset - distance - 1) & (window_size - 1);
    WindowByte* to = window + offset;
    if (source + length + copy_overrun <= window_size) {
        const WindowByte* from = window + source;
        // A match may overlap the bytes it produces, so it is copied front to back; a
        // distance of 16 (or 8) or more lets 16 (or 8) bytes move at once. The last ones may
        // run past the match, into the oldest bytes of the ring, which no distance reaches.
        if (distance >= 15) {
            for (unsigned n = 0; n < length; n += 16) std::memcpy(to + n, from + n, 16);
        } else if (distance >= 7) {
            for (unsigned n = 0; n < length; n += 8) std::memcpy(to + n, from + n, 8);
        } else {
            for (unsigned i = 0; i < length; ++i) to[i] = from[i];
        }
    } else {
        for (unsigned i = 0; i < length; ++i) {
            to[i] = window[source];
            source = (source + 1) & (window_size - 1);
        }
    }
}

template <class Decoder>
concept DecodesRuns = requires(Decoder decoder, BitRun bits) {
    decoder.end_run(decoder.begin_run());
    decoder.took_symbols(decoder.symbols_left_in_block());
    decoder.decode_symbol(decoder.symbol_entry(bits), bits);
    decoder.decode_distance(bits);
};

// Symbols while the offset stays below `limit` (a symbol then surely fits in the window),
// the block goes on and the buffer holds a refill; returns the offset reached.
template <DecodesRuns Decoder>
unsigned decode_run(Decoder& decoder, WindowByte* window, unsigned offset, unsigned limit, unsigned length_offset) {
    BitRun bits = decoder.begin_run();
    const std::uint32_t symbols = decoder.symbols_left_in_block();
    std::uint32_t symbols_left = symbols;
    // A symbol's table entry is looked up from the bits left before the refill that precedes
    // its decoding, so the lookup does not wait for the refill's load.
    unsigned entry = decoder.symbol_entry(bits);
    while (offset < limit && symbols_left != 0 && bits.can_refill()) {
        --symbols_left;
        bits.refill();
        unsigned c = decoder.decode_symbol(entry, bits);
        if (c < 256) {
            window[offset++] = static_cast<WindowByte>(c);
        } else {
            unsigned length = c - length_offset;
            copy_match(window, offset, decoder.decode_distance(bits), length);
            offset += length;
        }
        entry = decoder.symbol_entry(bits);
    }
    decoder.took_symbols(symbols - symbols_left);
    decoder.end_run(bits);
    return offset;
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
        if constexpr (DecodesRuns<Decoder>) {
            // A run ends before the window's end, before the member's last match and at the
            // next tick, so none of them needs a test per symbol.
            const long limit = std::min({long{window_size} - match_length_bound - copy_overrun, offset + countdown + 1,
                                         long{offset} + remaining - match_length_bound});
            if (limit > offset) {
                unsigned reached = decode_run(decoder, window, offset, static_cast<unsigned>(limit), length_offset);
                remaining -= reached - offset;
                countdown -= reached - offset;
                offset = reached;
                if (countdown < 0) {
                    decode_tick(run);
                    countdown += dictionary_size;
                }
            }
        }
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
            countdown -= length;
            remaining -= length;
            if (offset + length + copy_overrun <= window_size) {
                copy_match(window, offset, distance, length);
                offset += length;
            } else {
                unsigned source = (offset - distance - 1) & (window_size - 1);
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
