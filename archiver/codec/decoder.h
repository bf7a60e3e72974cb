#pragma once
// How a method's decoder plugs into the codec.
//
// A decoder is a class (default-constructible; its tables live in the object) with
//     void open(DecoderContext& context);              // start of a member
//     unsigned next_symbol();                           // 0-255 a literal, else a match code
//     unsigned next_distance(unsigned window_offset);   // the match's distance minus one
// The match length is the code minus the method's length offset (method_table.h).
// Distances stay below 8,192 and lengths below match_length_bound even for damaged data.
// A decoder that also has the members of DecodesRuns (decode_loop.h; see BlockDecoder)
// decodes most symbols in runs straight from the buffer; it must not need restored_count.
// run_decoder<Decoder> (decode_loop.h) is the member loop compiled for one decoder, so no
// call per symbol goes through a pointer; method_table.cpp binds method numbers to it.
// A decoder states what its data must meet with check_data (bit_reader.h), which also holds
// the rule for reading past the end of a member.
#include <cstdint>

#include "codec/bit_reader.h"

namespace zok {

// The decoding window: a ring for every method, a multiple of every dictionary size.
inline constexpr unsigned window_size = 16384;
// A match's length stays below this even for damaged data.
inline constexpr unsigned match_length_bound = 300;
// Its bytes. char8_t aliases no other type, so a decoder's state stays in registers while
// the member loop stores into the window.
using WindowByte = char8_t;

struct DecoderContext {
    ByteSource& bytes;                    // the member's compressed bytes, zeros past the packed size
    BitReader& bits;                      // the same bytes as bits; a bit-oriented decoder opens it
    WindowByte* window;                   // window_size bytes, filled with spaces before open
    const std::uint32_t& restored_count;  // bytes restored before the current symbol
    unsigned dictionary_bits;

    // At the end of the member: the decoder used nothing past the member's data.
    void check_member_end() const {
        if (bits.is_open()) {
            check_data(!bits.used_past_end(), bits);
        } else {
            check_data(!bytes.used_past_end(), bytes);
        }
    }
};

}  // namespace zok
