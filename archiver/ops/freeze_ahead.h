#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

#include "ops/codec_workers.h"
#include "system/file_stream.h"

namespace zok {

// What a worker made of one file: its compressed bytes in a temporary file of their own,
// which goes with this record, however the run ends.
struct FrozenData {
    FrozenData() = default;
    FrozenData(const FrozenData&) = delete;
    FrozenData& operator=(const FrozenData&) = delete;
    ~FrozenData();

    FileStream data;                  // at its start once made
    std::string temporary_name;
    std::uint32_t original_size = 0;
    std::uint32_t packed_size = 0;    // as encode_member gives it: the original size when not smaller
    std::uint16_t crc = 0;
    std::uint32_t ticks = 0;          // the progress ticks the encoder made on the way
};

// Files compressed by workers ahead of the writer, each into a temporary file in
// `directory`; freeze_file takes them in the order of the new archive.
class FreezeAhead {
public:
    FreezeAhead(unsigned method, unsigned workers, std::string directory);
    void submit(const std::string& path);
    // The data made of `path`, once they are complete; null when it was not submitted.
    std::shared_ptr<FrozenData> take(const std::string& path);
    // The file will be stored: what was made of it goes.
    void forget(const std::string& path);

private:
    const std::string directory_;
    std::unordered_map<std::string, std::pair<std::size_t, std::shared_ptr<FrozenData>>> submitted_;
    CodecWorkers workers_;  // last, so that it stops before the data it writes go
};

}  // namespace zok
