#pragma once
#include "codec/encoder.h"
#include "codec/sliding_dictionary.h"

namespace zok {

// Everything one member's encoding needs besides the encoder itself.
struct EncodeRun {
    SlidingDictionary& dictionary;
    EncoderContext context;
};

template <class Encoder>
void run_encoder(EncodeRun& run) {
    Encoder encoder;
    run.dictionary.reset_dictionary();
    encoder.open(run.context);
    run.dictionary.parse_member(encoder, run.context.bits);
    encoder.close();
}

}  // namespace zok
