#include "codec/method_table.h"

#include "codec/adaptive_coder.h"
#include "codec/block_decoder.h"
#include "codec/block_encoder.h"
#include "codec/decode_loop.h"
#include "codec/encode_loop.h"
#include "codec/old_decoders.h"
#include "codec/qz3_decoder.h"

namespace zok {

std::optional<unsigned> find_method(std::string_view identifier) {
    for (unsigned i = 0; i < method_table.size(); ++i)
        if (method_table[i].identifier == identifier) return i;
    return std::nullopt;
}

// Kept apart from the method table so that it need not know the codec's templates; the
// assertion below ties the two together.
constexpr std::array<DecodeRoutine, method_table.size()> decoders{
    nullptr,                    // -qz0- plain copy
    &run_decoder<Qz1Decoder>,   // -qz1-
    &run_decoder<Qz2Decoder>,   // -qz2-
    &run_decoder<Qz3Decoder>,   // -qz3-
    &run_decoder<BlockDecoder>, // -qz4-
    &run_decoder<BlockDecoder>, // -qz5-
    &run_decoder<LzsDecoder>,   // -lzs-
    &run_decoder<Lz5Decoder>,   // -lz5-
    nullptr,                    // -lz4- plain copy
};

// Every method that is not a plain copy has a decoder, and only those.
constexpr bool decoders_match_methods() {
    for (std::size_t i = 0; i < method_table.size(); ++i)
        if ((decoders[i] == nullptr) != method_table[i].stored) return false;
    return true;
}
static_assert(decoders_match_methods());

const std::array<DecodeRoutine, method_table.size()> decoder_routines = decoders;

const std::array<EncodeRoutine, method_table.size()> encoder_routines{
    nullptr,                    // -qz0- plain copy
    &run_encoder<Qz1Encoder>,   // -qz1-
    nullptr,                    // -qz2-
    nullptr,                    // -qz3-
    &run_encoder<BlockEncoder>, // -qz4-
    &run_encoder<BlockEncoder>, // -qz5-
    nullptr,                    // -lzs-
    nullptr,                    // -lz5-
    nullptr,                    // -lz4-
};

}  // namespace zok
