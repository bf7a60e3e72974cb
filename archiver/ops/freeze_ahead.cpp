#include "ops/freeze_ahead.h"

#include "base/fatal.h"
#include "codec/codec.h"
#include "system/files.h"

namespace zok {
namespace {

constexpr std::string_view data_suffix = ".DAT";

void freeze(Codec& codec, const std::string& path, const std::string& directory, FrozenData& frozen,
            const std::atomic<bool>& stopping) {
    FileStream file;
    if (!file.open_regular(path)) fatal_error(Failure::no_file_found, path);
    std::uint64_t size = file.size();
    if (size > 0xFFFFFFFFu) fatal_error(Failure::file_too_large, path);
    if (!frozen.data.create_unique(directory, data_suffix)) fatal_error(Failure::cant_create_temporary, directory);
    frozen.temporary_name = frozen.data.report_name();
    CodecJob job;
    job.input = &file;
    job.output = &frozen.data;
    job.original_size = static_cast<std::uint32_t>(size);
    job.cancel = &stopping;
    codec.encode_member(job);
    frozen.data.flush();
    frozen.data.seek(0);
    frozen.original_size = job.original_size;
    frozen.packed_size = job.packed_size;
    frozen.crc = job.crc;
    // One tick for every piece the encoder read, as it would have shown them.
    const std::uint64_t piece = std::uint64_t{1} << codec.dictionary_bits();
    frozen.ticks = static_cast<std::uint32_t>((file.tell() + piece - 1) / piece);
}

}  // namespace

FrozenData::~FrozenData() {
    data.discard();
    remove_own_file(temporary_name);
}

FreezeAhead::FreezeAhead(unsigned method, unsigned workers, std::string directory)
    : directory_(std::move(directory)), workers_(workers, method) {}

void FreezeAhead::submit(const std::string& path) {
    if (submitted_.contains(path)) return;
    auto frozen = std::make_shared<FrozenData>();
    std::size_t ticket = workers_.submit([path, frozen, this](Codec& codec, const std::atomic<bool>& stopping) {
        freeze(codec, path, directory_, *frozen, stopping);
    });
    submitted_.emplace(path, std::make_pair(ticket, std::move(frozen)));
}

std::shared_ptr<FrozenData> FreezeAhead::take(const std::string& path) {
    auto found = submitted_.find(path);
    if (found == submitted_.end()) return nullptr;
    auto [ticket, frozen] = std::move(found->second);
    submitted_.erase(found);
    workers_.wait(ticket);
    return frozen;
}

void FreezeAhead::forget(const std::string& path) {
    auto found = submitted_.find(path);
    if (found == submitted_.end()) return;
    workers_.forget(found->second.first);
    submitted_.erase(found);
}

}  // namespace zok
