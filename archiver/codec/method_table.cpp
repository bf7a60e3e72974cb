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

namespace {

// Whether a routine is there is said apart from its address: some builds (sanitizers)
// cannot compare a function's address with null at compile time.
struct DecoderEntry {
    DecodeRoutine routine;
    bool present;
};

template <class Decoder>
constexpr DecoderEntry decoder_of{&run_decoder<Decoder>, true};
constexpr DecoderEntry plain_copy{nullptr, false};

// Kept apart from the method table so that it need not know the codec's templates; the
// assertion below ties the two together.
constexpr std::array<DecoderEntry, method_table.size()> decoders{
    plain_copy,                // -qz0-
    decoder_of<Qz1Decoder>,    // -qz1-
    decoder_of<Qz2Decoder>,    // -qz2-
    decoder_of<Qz3Decoder>,    // -qz3-
    decoder_of<BlockDecoder>,  // -qz4-
    decoder_of<BlockDecoder>,  // -qz5-
    decoder_of<LzsDecoder>,    // -lzs-
    decoder_of<Lz5Decoder>,    // -lz5-
    plain_copy,                // -lz4-
};

// Every method that is not a plain copy has a decoder, and only those.
constexpr bool decoders_match_methods() {
    for (std::size_t i = 0; i < method_table.size(); ++i)
        if (decoders[i].present == method_table[i].stored) return false;
    return true;
}
static_assert(decoders_match_methods());

constexpr std::array<DecodeRoutine, method_table.size()> routines_of(
    const std::array<DecoderEntry, method_table.size()>& entries) {
    std::array<DecodeRoutine, method_table.size()> routines{};
    for (std::size_t i = 0; i < entries.size(); ++i) routines[i] = entries[i].routine;
    return routines;
}

}  // namespace

const std::array<DecodeRoutine, method_table.size()> decoder_routines = routines_of(decoders);

const std::array<EncodeRoutine, method_table.size()> encoder_routines{
    nullptr,                     // -qz0- plain copy
    &run_encoder<Qz1Encoder>,    // -qz1-
    nullptr,                     // -qz2-
    nullptr,                     // -qz3-
    &run_encoder<BlockEncoder>,  // -qz4-
    &run_encoder<BlockEncoder>,  // -qz5-
    nullptr,                     // -lzs-
    nullptr,                     // -lz5-
    nullptr,                     // -lz4-
};

}  // namespace zok
