/*
 * Unpacks a blob held in memory by describing it to the codec as an ordinary member with a fixed
 * method and dictionary size.
 */
#include "ops/embedded.h"

#include "base/fatal.h"

namespace zok {
namespace {

constexpr std::size_t blob_header_size = 4;
constexpr std::uint16_t blob_method = 2;
constexpr std::uint16_t blob_dictionary_bits = 13;

std::uint16_t le16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

}  // namespace

void expand_embedded(Codec& codec, FileStream* output, std::span<const std::uint8_t> blob) {
    // le16 does not check its range, so a blob too short for both sizes must stop here.
    if (blob.size() < blob_header_size) fatal_error(Failure::broken_archive);
    CodecJob job;
    job.output = output;
    job.packed_size = le16(blob, 0);
    job.original_size = le16(blob, 2);
    job.method = blob_method;
    job.dictionary_bits = blob_dictionary_bits;
    job.memory_source = blob.subspan(blob_header_size);
    codec.decode_member(job);
}

}  // namespace zok
