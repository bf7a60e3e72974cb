/*
 * Restores members on worker threads ahead of the thread that prints. Plans pass through a
 * one-member buffer into the work queue, so planned_all must follow the last plan, or that member
 * is never queued. Each worker runs restore with its own archive stream and reports through the
 * record's complete flag; of the fatal errors, only a break is thrown on.
 */
#include "ops/decode_ahead.h"

#include "base/fatal.h"
#include "base/messages.h"
#include "codec/codec.h"
#include "codec/method_table.h"
#include "format/file_time.h"
#include "system/files.h"

namespace zok {
namespace {

// Handing a member over and taking it back costs as much as restoring some tens of KiB.
constexpr std::uint32_t smallest_handed = 32 * 1024;
// Below this a thread for the output saves less than starting it costs. A member only
// tested has no output: its CRC alone takes less time than handing the data over.
constexpr std::uint32_t smallest_with_output_thread = 1024 * 1024;

}  // namespace

DecodeAhead::DecodeAhead(unsigned workers, std::string archive_path, std::string archive_name)
    : archive_path_(std::move(archive_path)), archive_name_(std::move(archive_name)),
      work_(workers, std::nullopt,
            [this](const Member& member, DecodedData& decoded, Codec& codec, const std::atomic<bool>& stopping) {
                restore(member, decoded, codec, stopping);
            }) {}

bool DecodeAhead::worth_handing(std::uint32_t original_size) { return original_size >= smallest_handed; }

void DecodeAhead::plan(const MemberHeader& header, unsigned method, std::optional<TargetPlace> target, unsigned mode) {
    // Queues the member planned before this one: after plans for A, B and C, only A and B are
    // queued, and C can still be given an output thread.
    if (last_planned_) work_.plan(std::move(*last_planned_));
    last_planned_ = Member{header.data_offset(),
                           header.original_size,
                           header.packed_size,
                           header.time,
                           method,
                           std::move(target),
                           mode,
                           false};
}

void DecodeAhead::planned_all() {
    if (!last_planned_) return;
    // Both a target and at least 1048576 bytes are needed; a tested member of any size gets false.
    last_planned_->output_thread =
        last_planned_->target.has_value() && last_planned_->original_size >= smallest_with_output_thread;
    work_.plan(std::move(*last_planned_));
    last_planned_.reset();
}

void DecodeAhead::restore(const Member& member, DecodedData& decoded, Codec& codec,
                          const std::atomic<bool>& stopping) const {
    FileStream archive;
    FileStream output;
    try {
        // This and the later early returns leave complete false, which makes the taker restore the
        // member itself.
        if (archive.open_read(archive_path_) != FileStream::Opened::file) return;
        archive.set_report_name(archive_name_);
        archive.seek(member.data_offset);
        CodecJob job;
        job.original_size = member.original_size;
        job.packed_size = member.packed_size;
        job.dictionary_bits = static_cast<std::uint16_t>(method_table[member.method].dictionary_bits);
        job.method = static_cast<std::uint16_t>(member.method);
        job.input = &archive;
        job.cancel = &stopping;
        job.output_thread = member.output_thread;
        if (member.target) {
            // The one thread says so when there is no room.
            const TargetPlace& target = *member.target;
            if (target.directory->free_space() < member.original_size) return;
            if (!output.create_temporary(decoded.temporary, target.directory, directory_part(target.shown), ".TMP",
                                         member.mode))
                return;
            output.set_report_name(target.shown);
            job.output = &output;
        }
        codec.decode_member(job);
        decoded.crc = job.crc;
        if (member.target) {
            output.flush();
            // Follows the flush, since a later write would change the file's time again.
            set_file_time(output, member.time);
            output.close();
        }
        // Comes last, so that a failure in decoding, flushing or closing leaves the record
        // incomplete.
        decoded.complete = true;
    } catch (const FatalError& e) {
        // A break has to reach beyond this member; other fatal errors end here without a message,
        // and the output is discarded.
        if (e.kind == Failure::ctrl_break) throw;
        output.discard();
    }
}

}  // namespace zok
