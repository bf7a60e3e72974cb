// Every decoder on arbitrary member data. Input: the method number, the original size
// (3 bytes, little-endian), then the packed data. Damage may only end in "Broken archive."
// or wrong bytes: never a crash, a hang or a read outside the member.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "base/fatal.h"
#include "codec/codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const unsigned method = data[0];
    if (method >= zok::decoder_routines.size() || zok::decoder_routines[method] == nullptr) return 0;
    const std::uint32_t original_size = data[1] | (data[2] << 8) | ((data[3] & 0x01) << 16);

    // The member's bytes live in their own allocation, so a read past them is caught.
    const std::size_t packed_size = size - 4;
    auto* packed = static_cast<std::uint8_t*>(std::malloc(packed_size + 1));
    std::memcpy(packed, data + 4, packed_size);
    zok::FileStream input;
    input.open_memory(std::span<const std::uint8_t>(packed, packed_size), "FUZZ.LZH");

    static zok::Codec codec;
    zok::CodecJob job;
    job.input = &input;
    job.original_size = original_size;
    job.packed_size = static_cast<std::uint32_t>(packed_size);
    job.method = static_cast<std::uint16_t>(method);
    job.dictionary_bits = static_cast<std::uint16_t>(zok::method_table[method].dictionary_bits);
    try {
        codec.decode_member(job);
    } catch (const zok::FatalError& e) {
        if (e.kind != zok::Failure::broken_archive) std::abort();
    }
    std::free(packed);
    return 0;
}
