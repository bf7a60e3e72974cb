#include "codec/method_table.h"

#include <type_traits>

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

// Stands in the list below for a method whose data are a plain copy: it has no decoder.
struct PlainCopy {};

template <class Decoder>
constexpr DecodeRoutine routine_of() {
    if constexpr (std::is_same_v<Decoder, PlainCopy>)
        return nullptr;
    else
        return &run_decoder<Decoder>;
}

// The decoder of each method number, kept apart from the method table so that the table need
// not know the codec's templates. The assertion ties the two together: a decoder for every
// method that is not a plain copy, and only for those.
template <class... Decoders>
constexpr bool decoders_match_methods() {
    constexpr std::array<bool, sizeof...(Decoders)> plain_copies{std::is_same_v<Decoders, PlainCopy>...};
    if (plain_copies.size() != method_table.size()) return false;
    for (std::size_t i = 0; i < method_table.size(); ++i)
        if (plain_copies[i] != method_table[i].stored) return false;
    return true;
}

template <class... Decoders>
constexpr std::array<DecodeRoutine, method_table.size()> decoder_list() {
    static_assert(decoders_match_methods<Decoders...>());
    return {routine_of<Decoders>()...};
}

}  // namespace

const std::array<DecodeRoutine, method_table.size()> decoder_routines = decoder_list<PlainCopy,     // -qz0-
                                                                                     Qz1Decoder,    // -qz1-
                                                                                     Qz2Decoder,    // -qz2-
                                                                                     Qz3Decoder,    // -qz3-
                                                                                     BlockDecoder,  // -qz4-
                                                                                     BlockDecoder,  // -qz5-
                                                                                     LzsDecoder,    // -lzs-
                                                                                     Lz5Decoder,    // -lz5-
                                                                                     PlainCopy>();  // -lz4-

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
