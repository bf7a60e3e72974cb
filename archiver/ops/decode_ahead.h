#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "format/member_header.h"
#include "format/time_stamp.h"
#include "ops/codec_workers.h"

namespace zok {

// What a worker restored of one member: its CRC and, when extracting, the complete file
// under a temporary name beside its target, which goes with this record unless taken.
struct DecodedData {
    DecodedData() = default;
    DecodedData(const DecodedData&) = delete;
    DecodedData& operator=(const DecodedData&) = delete;
    ~DecodedData();

    std::string temporary_name;
    std::uint16_t crc = 0;
};

// Members restored by workers ahead of the thread that asks the questions and prints the
// lines; each worker reads the archive through a stream of its own.
class DecodeAhead {
public:
    DecodeAhead(unsigned workers, std::string archive_path, std::string archive_name, TimeZone zone);
    // Restores the member into a new file beside `target` with permission bits `mode`, or
    // only through the CRC when there is no target.
    void submit(const MemberHeader& header, unsigned method, std::optional<std::string> target, unsigned mode);
    // What was restored of the member whose data begin at `data_offset`, once complete; null
    // when it was not submitted. A worker's fatal error on it is thrown here.
    std::shared_ptr<DecodedData> take(std::uint64_t data_offset);
    // Whether the member was handed over, for this target ("" when testing).
    bool has(std::uint64_t data_offset, const std::string& target) const {
        auto found = submitted_.find(data_offset);
        return found != submitted_.end() && found->second.target == target;
    }
    // The member will not be extracted: what was restored of it goes.
    void forget(std::uint64_t data_offset);

private:
    const std::string archive_path_;
    const std::string archive_name_;
    const TimeZone zone_;
    struct Submitted {
        std::size_t ticket;
        std::shared_ptr<DecodedData> decoded;
        std::string target;
    };
    std::unordered_map<std::uint64_t, Submitted> submitted_;
    CodecWorkers workers_;  // last, so that it stops before the results it writes go
};

}  // namespace zok
