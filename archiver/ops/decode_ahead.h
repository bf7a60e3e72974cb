#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "format/member_header.h"
#include "ops/extract_target.h"
#include "ops/work_ahead.h"
#include "system/own_temporary.h"

namespace zok {

// What a worker restored of one member: its CRC and, when extracting, the complete file
// under a temporary name beside its target, which goes with this record unless taken. A
// member the worker could not restore is left incomplete: the one thread restores it again
// and meets the same trouble in its place among the lines.
struct DecodedData {
    OwnTemporary temporary;
    std::uint16_t crc = 0;
    bool complete = false;
};

// Members restored by workers ahead of the thread that asks the questions and prints the
// lines, planned in archive order; each worker reads the archive through a stream of its own.
class DecodeAhead {
public:
    DecodeAhead(unsigned workers, std::string archive_path, std::string archive_name);
    // Whether a member of `original_size` bytes is worth handing to a worker.
    static bool worth_handing(std::uint32_t original_size);
    // Plans to restore the member into a new file at `target` with permission bits `mode`, or
    // only through the CRC when there is no target; unless it is restored sooner than handed
    // over.
    void plan(const MemberHeader& header, unsigned method, std::optional<TargetPlace> target, unsigned mode);
    // After the last plan: the last member planned, when it is large and extracted, has a
    // thread for its output besides its decoder, since the workers have no other member
    // left by then.
    void planned_all();
    // Whether the member whose data begin at `data_offset` is next.
    bool has(std::uint64_t data_offset) const { return find(data_offset) != nullptr; }
    // Where the member whose data begin at `data_offset` is being restored when it is next
    // and extracted; null otherwise.
    const TargetPlace* planned_place(std::uint64_t data_offset) const {
        const Member* member = find(data_offset);
        return member != nullptr && member->target ? &*member->target : nullptr;
    }
    // What was restored of the member, once the worker is done with it; null when it is not next.
    std::shared_ptr<DecodedData> take(std::uint64_t data_offset) {
        return work_.take([&](const Member& m) { return m.data_offset == data_offset; });
    }
    // The member will not be restored here: what was restored of it goes.
    void forget(std::uint64_t data_offset) {
        work_.forget([&](const Member& m) { return m.data_offset == data_offset; });
    }

private:
    struct Member {
        std::uint64_t data_offset;
        std::uint32_t original_size;
        std::uint32_t packed_size;
        std::int64_t time;
        unsigned method;
        std::optional<TargetPlace> target;
        unsigned mode;
        bool output_thread;
    };
    const Member* find(std::uint64_t data_offset) const {
        return work_.find([&](const Member& m) { return m.data_offset == data_offset; });
    }
    void restore(const Member& member, DecodedData& decoded, Codec& codec, const std::atomic<bool>& stopping) const;

    const std::string archive_path_;
    const std::string archive_name_;
    std::optional<Member> last_planned_;   // held back until it is known to be the last
    WorkAhead<Member, DecodedData> work_;  // last, so that it stops before what it reads goes
};

}  // namespace zok
