#pragma once
#include "codec/encoder.h"
#include "codec/parse_pipeline.h"
#include "codec/sliding_dictionary.h"

namespace zok {

// Everything one member's encoding needs besides the encoder itself.
struct EncodeRun {
    SlidingDictionary& dictionary;
    EncoderContext context;
    ParsePipeline* pipeline;  // set: the parse runs on a thread of its own
};

template <class Encoder>
void run_encoder(EncodeRun& run) {
    Encoder encoder;
    run.dictionary.reset_dictionary();
    encoder.open(run.context);
    const BitWriter& writer = run.context.bits;
    auto output_full = [&writer] { return writer.output_full(); };
    if (run.pipeline != nullptr)
        run.pipeline->parse_member(encoder, output_full);
    else
        run.dictionary.parse_member(encoder, output_full);
    encoder.close();
}

}  // namespace zok
