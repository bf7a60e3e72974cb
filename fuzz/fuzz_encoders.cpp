// Every writable method on arbitrary data: the encoder's output must be no longer than the
// data (else the member is stored), must be byte for byte what the encoder wrote with the
// reference search, and must decode to the same bytes with the same CRC.
#include <stdlib.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "codec/codec.h"
#include "codec/crc16.h"
#include "reference/reference_search.h"
#include "system/file_stream.h"

using namespace zok;

namespace {

using Bytes = std::vector<std::uint8_t>;

void require(bool condition) {
    if (!condition) std::abort();
}

// The codec writes to files only; these live as long as the process.
class ScratchFiles {
public:
    ScratchFiles() {
        std::string pattern = (std::filesystem::temp_directory_path() / "fuzz_encoders.XXXXXX").string();
        require(::mkdtemp(pattern.data()) != nullptr);
        directory_ = pattern;
    }
    ~ScratchFiles() { std::filesystem::remove_all(directory_); }
    std::string path(const char* name) const { return (directory_ / name).string(); }

private:
    std::filesystem::path directory_;
};

Bytes read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The memory given decides the working set: -qz5- with the large and with the small symbol
// buffer, and -qz4- when only the 4 KiB window fits.
struct Writer {
    unsigned method;
    std::size_t memory;
};
constexpr std::array<Writer, 4> writers{{
    {method_qz1, plentiful_memory},
    {method_qz5, plentiful_memory},
    {method_qz5, 152576},
    {method_qz5, 90624},
}};

struct PreparedCodec {
    Codec codec;
    unsigned method = 0;
};

std::array<PreparedCodec, writers.size()>& prepared_codecs() {
    static std::array<PreparedCodec, writers.size()> codecs;
    static const bool prepared = [] {
        for (std::size_t i = 0; i < writers.size(); ++i)
            codecs[i].method = codecs[i].codec.prepare_encoder(writers[i].method, writers[i].memory);
        return true;
    }();
    require(prepared);
    return codecs;
}

void round_trip(PreparedCodec& prepared, const Bytes& data, std::uint16_t data_crc, const ScratchFiles& scratch) {
    const std::uint32_t size = static_cast<std::uint32_t>(data.size());
    FileStream source;
    source.open_memory(data, "DATA");
    FileStream packed_file;
    require(packed_file.create(scratch.path("packed")));
    CodecJob encode;
    encode.input = &source;
    encode.output = &packed_file;
    encode.original_size = size;
    prepared.codec.encode_member(encode);
    packed_file.close();
    require(encode.crc == data_crc && encode.packed_size <= size);
    const test::ReferencePacked reference =
        test::reference_encode(prepared.method, prepared.codec.symbol_buffer_size(), data);
    require(reference.packed_size == encode.packed_size);
    if (encode.packed_size == size) return;  // stored as it is instead

    const Bytes packed = read_file(scratch.path("packed"));
    require(packed == reference.packed);
    FileStream member;
    member.open_memory(packed, "FUZZ.LZH");
    FileStream restored_file;
    require(restored_file.create(scratch.path("restored")));
    CodecJob decode;
    decode.input = &member;
    decode.output = &restored_file;
    decode.original_size = size;
    decode.packed_size = encode.packed_size;
    decode.method = static_cast<std::uint16_t>(prepared.method);
    decode.dictionary_bits = static_cast<std::uint16_t>(method_table[prepared.method].dictionary_bits);
    prepared.codec.decode_member(decode);
    restored_file.close();
    require(decode.crc == data_crc && read_file(scratch.path("restored")) == data);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const ScratchFiles scratch;
    const Bytes bytes(data, data + size);
    Crc16 crc;
    crc.add(bytes.data(), bytes.size());
    for (PreparedCodec& prepared : prepared_codecs()) round_trip(prepared, bytes, crc.value(), scratch);
    return 0;
}
