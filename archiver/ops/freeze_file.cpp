/*
 * Turns one disk file into an archive member at the current end of the temporary archive, or
 * leaves the archive as it was and reports why. start_freeze_ahead may set up workers,
 * plan_freezing hands them files, and freeze_file then takes their finished data or compresses the
 * file itself. The header is written before the data and rewritten once sizes and checksum are
 * known. A file that does not shrink is stored instead, and one that differs from its collected
 * version is dropped. The method is chosen once and shared through run.chosen_method, where -1
 * means not yet chosen.
 */
#include "ops/freeze_file.h"

#include <array>
#include <cerrno>

#include "base/fatal.h"
#include "base/messages.h"
#include "codec/codec.h"
#include "codec/method_table.h"
#include "format/copy.h"
#include "format/file_time.h"
#include "format/listing.h"
#include "ops/codec_workers.h"
#include "ops/freeze_ahead.h"
#include "ops/indicator_ticks.h"
#include "ops/run.h"
#include "ops/wildcard.h"
#include "system/files.h"

namespace zok {
namespace {

// Without the dot, as is_stored_extension compares only what follows it.
constexpr std::array<std::string_view, 6> built_in_store_list{"zoo", "arc", "pak", "zip", "lzs", "lzh"};

// Switch z at 1 overrides switch o, because it is tested later. prepare_encoder has the last word
// on a compressing method: what it returns is what the run uses.
void choose_method(Run& run) {
    const Settings& settings = run.settings;
    int method = method_qz5;
    if (settings.sw(Switch::o) != 0) method = method_qz1;
    if (settings.sw(Switch::z) == 1) method = method_stored;
    if (method > 0) method = static_cast<int>(run.codec.prepare_encoder(static_cast<unsigned>(method)));
    run.chosen_method = method;
}

// The header level chosen holds the member's name.
bool header_holds_name(MemberHeader& header, const TimeZone& zone, char path_delimiter) {
    // The header is built only as a trial. A name that is too long becomes false, so that one file
    // is skipped; other failures still end the run.
    try {
        build_member_header(header, zone, path_delimiter);
        return true;
    } catch (const FatalError& e) {
        if (e.kind != Failure::path_too_long) throw;
        return false;
    }
}

}  // namespace

// Only the part after the last dot counts: "a.tar.zip" is judged by "zip", while "README" and "a."
// have no extension and are never taken as stored.
bool is_stored_extension(const Settings& settings, std::string_view name_part) {
    std::size_t dot = name_part.rfind('.');
    if (dot == std::string_view::npos || dot + 1 == name_part.size()) return false;
    std::string_view extension = name_part.substr(dot + 1);
    bool ignore_case = settings.sw(Switch::i) == 0;
    for (std::string_view entry : built_in_store_list)
        if (selects_fully(entry, extension, ignore_case)) return true;
    for (const std::string& entry : settings.store_list)
        if (selects_fully(entry, extension, ignore_case)) return true;
    return false;
}

// Notes the outcome in the candidate as well as returning it, since a file without a member must
// be told apart later on.
bool freeze_candidate(Run& run, CandidateFile& candidate, std::unique_ptr<FreezeAhead>& ahead) {
    candidate.left_out =
        !freeze_file(run, candidate.disk_path, std::string(candidate.stored_name()), candidate.collected, ahead);
    return !candidate.left_out;
}

// Null means that freeze_file does all the compressing itself: with fewer than two workers, or
// when everything is stored anyway. The method has to be settled here, before the first file,
// because the workers are built for it.
std::unique_ptr<FreezeAhead> start_freeze_ahead(Run& run) {
    unsigned workers = worker_count();
    if (workers < 2 || run.settings.sw(Switch::z) == 1) return nullptr;
    if (run.chosen_method == -1) choose_method(run);
    if (run.chosen_method <= 0) return nullptr;
    const OwnTemporary& archive = run.state.temporary_file;
    return std::make_unique<FreezeAhead>(static_cast<unsigned>(run.chosen_method), workers, archive.directory(),
                                         archive.shown_directory());
}

// Leaves out files that freeze_file will store by their extension, using the same test, so that no
// worker compresses them for nothing.
void plan_freezing(const Settings& settings, FreezeAhead& ahead, const std::string& path, std::string_view stored_name,
                   std::uint64_t size) {
    std::string_view name_part = stored_name.substr(name_part_of(stored_name));
    if (settings.sw(Switch::z) == 2 && is_stored_extension(settings, name_part)) return;
    ahead.plan(path, size);
}

bool freeze_file(Run& run, const std::string& path, const std::string& stored_name, const FileVersion& collected,
                 std::unique_ptr<FreezeAhead>& ahead) {
    const Settings& settings = run.settings;
    // The member's own header: the current member's stays for copying it when this one fails.
    MemberHeader header;
    // Both streams belong to the run's state, so the clean-up after a fatal error can discard
    // them.
    FileStream& file = run.state.extract;
    FileStream& temp = run.state.temporary;

    // The common way out for a file that gets no member: it closes the file, prints the Skipped
    // line and drops what a worker made of it. Once something has been written to `temp`, the
    // caller has to cut that off first.
    auto skip = [&](SkipReason reason) {
        file.close();
        std::string_view name_part = std::string_view(stored_name).substr(name_part_of(stored_name));
        run.progress.skip_item(reason, stored_name, name_part, path);
        if (ahead != nullptr) ahead->forget(path);
        return false;
    };
    FileStream::Opened opened = file.open_read(path);
    // errno is read while the argument is built, before the close inside `skip` can change it.
    if (opened != FileStream::Opened::file)
        return skip(opened == FileStream::Opened::not_regular ? SkipReason(Skip::not_regular_file)
                                                              : SkipReason(Skip::cannot_read, errno));
    // A file whose version cannot be read differs from the collected one too and is skipped here.
    if (version_of(file.fd()) != collected) return skip(Skip::changed_while_read);
    // Has to come before the sizes are narrowed to 32 bits below; 4294967295 bytes is the largest
    // size let through.
    if (collected.size > 0xFFFFFFFFu) return skip(Skip::file_too_large);
    header.full_name = stored_name;
    header.name_part = name_part_of(stored_name);
    if (run.chosen_method == -1) choose_method(run);

    std::uint16_t attribute = attributes_of(path);
    // Without switch a, only the read-only and archive bits are kept.
    header.attribute = settings.sw(Switch::a) != 0 ? attribute : attribute & (attr::read_only | attr::archive);
    header.level = static_cast<std::int16_t>(settings.sw(Switch::h));
    std::int64_t file_time = get_file_time(file);
    header.time = header_time(file_time, header.level, run.zone);
    header.extension_byte = 0;
    header.original_size = header.packed_size = static_cast<std::uint32_t>(collected.size);
    // Tried before anything is written, so a name that does not fit leaves nothing to cut off.
    if (!header_holds_name(header, run.zone, settings.path_delimiter)) return skip(Skip::path_too_long);
    if (!header_holds(file_time, header.level, run.zone) && !run.time_range_noticed) {
        print_message("%s", msg::times_brought_into_range);
        run.time_range_noticed = true;
    }

    auto chosen = static_cast<unsigned>(run.chosen_method);
    unsigned bits = progress_block_bits(chosen);
    run.progress.begin_item("Freezing", stored_name, header.name(), path);
    run.progress.start_indicator(false, settings.stdout_redirected, header.original_size, bits);
    run.progress.reset_ticks();

    unsigned method = chosen;
    // An empty file has nothing to compress and goes straight to storing.
    if (collected.size == 0 || (settings.sw(Switch::z) == 2 && is_stored_extension(settings, header.name())))
        method = method_stored;
    if (method == method_stored && ahead != nullptr) ahead->forget(path);
    std::uint16_t crc = 0;
    // Whether the reading here took the file whole, to its end; a worker's data are used
    // only when they are the collected version whole.
    bool read_whole = true;
    if (method > 0) {
        header.set_method_id(method_table[method].identifier);
        build_member_header(header, run.zone, settings.path_delimiter);
        // Holds the place in front of the data; its packed size is still the original size and is
        // put right by the rewrite at the end.
        write_member_header(temp, header);
        IndicatorTicks ticks(run.progress, coded_block_mark);
        CodecJob job;
        job.input = &file;
        job.output = &temp;
        job.original_size = header.original_size;
        job.progress = &ticks;
        std::shared_ptr<FrozenData> frozen = ahead != nullptr ? ahead->take(path) : nullptr;
        // An incomplete result ends the workers for good: resetting the caller's pointer makes
        // this file and the later ones be compressed here.
        if (frozen != nullptr && !frozen->complete) {
            frozen.reset();
            ahead.reset();
        }
        // Data made from another version, or from a file not read whole, are dropped, but the
        // workers go on. The file is then compressed here, which shows whether it really changed.
        if (frozen != nullptr && (!frozen->whole || frozen->version != collected)) frozen.reset();
        if (frozen != nullptr) {
            // Replays the worker's ticks, so that the indicator moves as if the compressing had
            // been done here.
            for (std::uint32_t i = 0; i < frozen->ticks; ++i) finish_block(&ticks);
            job.packed_size = frozen->packed_size;
            job.crc = frozen->crc;
            // Data that are not smaller need no copying, since the member is stored below.
            if (job.packed_size < header.original_size)
                copy_bytes(frozen->data, &temp, job.packed_size, run.crc, nullptr, 0);
        } else {
            run.codec.encode_member(job);
            // Reading has to stop exactly at the collected size with nothing behind it; this shows
            // a file that shrank or grew.
            read_whole = file.tell() == collected.size && file.get_byte() < 0;
        }
        crc = job.crc;
        // Compression that gains nothing is undone: a 5000-byte file packed to 5000 bytes or more
        // goes back to its start, and `temp` to the member's header, so that the stored form is
        // written over it.
        if (read_whole && job.packed_size >= header.original_size) {
            file.seek(0);
            temp.seek(header.header_position);
            method = method_stored;
            run.progress.show_item_line();
            run.progress.reset_ticks();
        }
        header.packed_size = job.packed_size;
    }
    header.set_method_id(method_table[method].identifier);
    // Reached by files meant to be stored from the start and by those sent back above. A file that
    // was not read whole is dropped below, so it is not copied.
    if (read_whole && method == method_stored) {
        header.packed_size = header.original_size;
        // Built anew because the method has changed since the header was last built.
        build_member_header(header, run.zone, settings.path_delimiter);
        write_member_header(temp, header);
        IndicatorTicks ticks(run.progress, copied_block_mark);
        std::uint64_t copied = copy_available(file, &temp, header.original_size, run.crc, &ticks, bits);
        read_whole = copied == collected.size && file.get_byte() < 0;
        // The checksum of the copied bytes takes the place of the encoder's.
        crc = run.crc.value();
    }
    // The file as it was collected all the while.
    if (!read_whole || version_of(file.fd()) != collected) {
        // Takes away the header and whatever data followed it, so the next member begins where
        // this one did.
        temp.cut_at(header.header_position);
        run.progress.leave_item_line();
        return skip(Skip::changed_while_read);
    }
    // Only a finished member counts here, so a skipped file cannot make the archive look newer.
    run.newest_member_time = std::max(run.newest_member_time, header.time);
    header.file_crc = crc;
    // Puts the final method, packed size and checksum into the header already standing in front of
    // the data.
    rewrite_member_header(temp, header);
    file.close();
    run.progress.end_item_with_ratio(scaled_ratio(header.packed_size, header.original_size, 2));
    return true;
}

}  // namespace zok
