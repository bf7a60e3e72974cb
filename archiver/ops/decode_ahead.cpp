#include "ops/decode_ahead.h"

#include "base/fatal.h"
#include "codec/codec.h"
#include "codec/method_table.h"
#include "format/file_time.h"
#include "system/files.h"

namespace zok {

DecodedData::~DecodedData() { remove_own_file(temporary_name); }

DecodeAhead::DecodeAhead(unsigned workers, std::string archive_path, std::string archive_name, TimeZone zone)
    : archive_path_(std::move(archive_path)),
      archive_name_(std::move(archive_name)),
      zone_(zone),
      workers_(workers, std::nullopt) {}

void DecodeAhead::submit(const MemberHeader& header, unsigned method, std::optional<std::string> target,
                         unsigned mode) {
    const std::uint64_t offset = header.data_offset();
    if (submitted_.contains(offset)) return;
    auto decoded = std::make_shared<DecodedData>();
    CodecJob job;
    job.original_size = header.original_size;
    job.packed_size = header.packed_size;
    job.dictionary_bits = static_cast<std::uint16_t>(method_table[method].dictionary_bits);
    job.method = static_cast<std::uint16_t>(method);
    const std::int32_t time = header.time;
    auto task = [=, this](Codec& codec, const std::atomic<bool>& stopping) mutable {
        FileStream archive;
        if (!archive.open_read(archive_path_)) fatal_error(Failure::cant_read_file, archive_name_);
        archive.set_report_name(archive_name_);
        archive.seek(offset);
        FileStream output;
        if (target) {
            if (!output.create_unique(directory_part(*target), ".TMP", mode)) fatal_error(Failure::cant_create_file, *target);
            decoded->temporary_name = output.report_name();
            output.set_report_name(*target);
            job.output = &output;
        }
        job.input = &archive;
        job.cancel = &stopping;
        codec.decode_member(job);
        decoded->crc = job.crc;
        if (target) {
            output.flush();
            set_file_time(output, time, zone_);
            output.close();
        }
    };
    std::size_t ticket = workers_.submit(std::move(task));
    submitted_.emplace(offset, Submitted{ticket, std::move(decoded), target.value_or("")});
}

std::shared_ptr<DecodedData> DecodeAhead::take(std::uint64_t data_offset) {
    auto found = submitted_.find(data_offset);
    if (found == submitted_.end()) return nullptr;
    Submitted submitted = std::move(found->second);
    submitted_.erase(found);
    workers_.wait(submitted.ticket);
    return submitted.decoded;
}

void DecodeAhead::forget(std::uint64_t data_offset) {
    auto found = submitted_.find(data_offset);
    if (found == submitted_.end()) return;
    workers_.forget(found->second.ticket);
    submitted_.erase(found);
}

}  // namespace zok
