#pragma once
// How a method's encoder plugs into the codec.
//
// An encoder is a class (default-constructible) with
//     void open(EncoderContext& context);
//     void put_symbol(unsigned c, unsigned distance_minus_one);  // c < 256 a literal, else
//                                                                // length + length offset
//     void close();                                              // ends with close of the writer
// The dictionary front end (SlidingDictionary::parse_member, a template over the encoder)
// feeds put_symbol; run_encoder<Encoder> (encode_loop.h) is the member loop compiled for
// one encoder, and method_table.cpp binds method numbers to it.
#include <cstddef>
#include <cstdint>

#include "codec/bit_writer.h"

namespace zok {

struct EncoderContext {
    BitWriter& bits;
    std::uint8_t* symbol_buffer;  // symbol_buffer_size usable bytes plus 24 bytes of room
    std::size_t symbol_buffer_size;
};

}  // namespace zok
