#include "ops/freeze_ahead.h"

#include "base/fatal.h"
#include "base/messages.h"
#include "codec/codec.h"
#include "system/files.h"

namespace zok {
namespace {

constexpr std::string_view data_suffix = ".DAT";
// Handing a file over and taking its data back costs as much as compressing a few KiB.
constexpr std::uint64_t smallest_handed = 4096;
// A file up to this size comes back in memory: a temporary file of its own would cost more
// than compressing it.
constexpr std::uint64_t in_memory_limit = 64 * 1024;

void freeze(Codec& codec, const std::string& path, const std::shared_ptr<DirectoryHandle>& directory,
            const std::string& shown_directory, FrozenData& frozen, const std::atomic<bool>& stopping) {
    FileStream file;
    if (file.open_read(path) != FileStream::Opened::file) return;
    std::optional<FileVersion> version = version_of(file.fd());
    if (!version || version->size > 0xFFFFFFFFu) return;
    std::uint64_t size = version->size;
    FileStream sink;
    FileStream& output = size <= in_memory_limit ? sink : frozen.data;
    if (&output == &sink) {
        sink.open_sink(frozen.bytes, path);
    } else {
        if (!frozen.data.create_temporary(frozen.temporary, directory, shown_directory, data_suffix)) return;
    }
    CodecJob job;
    job.input = &file;
    job.output = &output;
    job.original_size = static_cast<std::uint32_t>(size);
    job.cancel = &stopping;
    codec.encode_member(job);
    if (&output == &sink) {
        sink.close();
        frozen.data.open_memory(frozen.bytes, path);
    } else {
        frozen.data.flush();
        frozen.data.seek(0);
    }
    frozen.original_size = job.original_size;
    frozen.packed_size = job.packed_size;
    frozen.crc = job.crc;
    // One tick for every piece the encoder read, as it would have shown them.
    const std::uint64_t piece = std::uint64_t{1} << codec.dictionary_bits();
    frozen.ticks = static_cast<std::uint32_t>((file.tell() + piece - 1) / piece);
    frozen.version = *version;
    frozen.whole = file.tell() == size && file.get_byte() < 0 && version_of(file.fd()) == version;
    frozen.complete = true;
}

}  // namespace

FrozenData::~FrozenData() { data.discard(); }

FreezeAhead::FreezeAhead(unsigned method, unsigned workers, std::shared_ptr<DirectoryHandle> directory,
                         std::string shown_directory)
    : directory_(std::move(directory)), shown_directory_(std::move(shown_directory)),
      work_(workers, method,
            [this](const std::string& path, FrozenData& frozen, Codec& codec, const std::atomic<bool>& stopping) {
                try {
                    freeze(codec, path, directory_, shown_directory_, frozen, stopping);
                } catch (const FatalError& e) {
                    if (e.kind == Failure::ctrl_break) throw;
                }
            }) {}

void FreezeAhead::plan(std::string path, std::uint64_t size) {
    if (size >= smallest_handed) work_.plan(std::move(path));
}

}  // namespace zok
