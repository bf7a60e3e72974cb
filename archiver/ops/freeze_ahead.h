#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ops/work_ahead.h"
#include "system/directory_handle.h"
#include "system/file_stream.h"
#include "system/files.h"
#include "system/own_temporary.h"

namespace zok {

// What a worker made of one file: its compressed bytes, in memory for a small file and in a
// temporary file of their own for a large one, which goes with this record however the run
// ends. A file the worker could not compress is left incomplete: the writer compresses it
// again and meets the same trouble in its place among the lines.
struct FrozenData {
    FrozenData() = default;
    FrozenData(const FrozenData&) = delete;
    FrozenData& operator=(const FrozenData&) = delete;
    ~FrozenData();

    std::vector<std::uint8_t> bytes;  // a small file's
    FileStream data;                  // reads them from their start once made
    OwnTemporary temporary;
    std::uint32_t original_size = 0;
    std::uint32_t packed_size = 0;  // as encode_member gives it: the original size when not smaller
    std::uint16_t crc = 0;
    std::uint32_t ticks = 0;  // the progress ticks the encoder made on the way
    FileVersion version;      // of the file when it was opened
    bool whole = false;       // all of it was read, and it stayed that version to the end
    bool complete = false;
};

// Files compressed by workers ahead of the writer, planned in the order of the new archive;
// large ones into temporary files in `directory`, shown as `shown_directory`.
class FreezeAhead {
public:
    FreezeAhead(unsigned method, unsigned workers, std::shared_ptr<DirectoryHandle> directory,
                std::string shown_directory);
    // Plans the file of `size` bytes, unless it is compressed sooner than handed over.
    void plan(std::string path, std::uint64_t size);
    // The data made of `path`, once they are complete; null when it is not next in the plan.
    std::shared_ptr<FrozenData> take(const std::string& path) {
        return work_.take([&](const std::string& planned) { return planned == path; });
    }
    // The file will be stored: what was made of it goes.
    void forget(const std::string& path) {
        work_.forget([&](const std::string& planned) { return planned == path; });
    }

private:
    const std::shared_ptr<DirectoryHandle> directory_;
    const std::string shown_directory_;
    WorkAhead<std::string, FrozenData> work_;  // last, so that it stops before the directory goes
};

}  // namespace zok
