/*
 * Packs data with the archiver's codec by way of a temporary file, which is read back and removed,
 * and names the method the codec chose for the given memory.
 */
#include "encoded_member.h"

#include "codec/codec.h"
#include "system/file_stream.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace sfx_test {

Member encoded_member(const std::string& name, const Bytes& data, std::size_t available_memory) {
    zok::Codec codec;
    const unsigned method = codec.prepare_encoder(zok::method_qz5, available_memory);
    std::string path = (std::filesystem::temp_directory_path() / "sfx_packed_XXXXXX").string();
    // mkstemp creates the file and completes the name in path; only the name is needed, so the
    // descriptor is closed at once.
    const int fd = mkstemp(path.data());
    if (fd < 0) throw std::runtime_error("no scratch file");
    close(fd);

    zok::FileStream in;
    in.open_memory(data, "input");
    zok::FileStream out;
    if (!out.create(path)) throw std::runtime_error("no scratch file");
    zok::CodecJob job;
    job.input = &in;
    job.output = &out;
    job.original_size = static_cast<std::uint32_t>(data.size());
    codec.encode_member(job);
    out.close();
    std::ifstream packed_file(path, std::ios::binary);
    Bytes packed(std::istreambuf_iterator<char>(packed_file), {});
    std::filesystem::remove(path);
    // Data that does not shrink is refused too, so empty data throws here (0 >= 0).
    if (job.packed_size != packed.size() || job.packed_size >= data.size()) {
        throw std::runtime_error("the data did not pack");
    }
    return Member{name, data, "-qz" + std::to_string(method) + "-", packed};
}

}  // namespace sfx_test
