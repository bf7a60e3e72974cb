#include "ops/extract_members.h"

#include <utility>

#include "base/console.h"
#include "base/fatal.h"
#include "base/messages.h"
#include "codec/codec.h"
#include "codec/method_table.h"
#include "format/copy.h"
#include "format/file_time.h"
#include "ops/authenticity.h"
#include "ops/codec_workers.h"
#include "ops/extract_target.h"
#include "ops/indicator_ticks.h"
#include "ops/member_walk.h"
#include "ops/program_names.h"
#include "ops/run.h"
#include "ops/target_decision.h"
#include "system/files.h"
#include "system/terminal.h"

namespace zok {
namespace {

// Asks and returns the key; the question's text is printed by the caller.
bool answered_yes() { return ask_yes_no() == 'Y'; }

// The members whose restoring no question or message can come before: tested members, and
// members extracted to a new file in a directory that is there. Archive order.
void plan_restoring(Run& run, DecodeAhead& ahead) {
    walk_members(run.state.replaced_name, run.zone, [&](const MemberHeader& header) {
        const std::string* base = run.selection.selects_member(header);
        std::optional<unsigned> method = find_method(header.method_id());
        if (base == nullptr || !method || method_table[*method].stored || header.level < 0 ||
            !DecodeAhead::worth_handing(header.original_size))
            return;
        if (run.settings.command == 'T') {
            ahead.plan(header, *method, std::nullopt, 0);
            return;
        }
        MemberTarget target = member_target(header, run.settings, *base);
        if (target.kind != MemberTarget::Kind::file) return;
        std::optional<TargetPlace> place = free_place_of(*base, target.name);
        if (!place) return;
        const unsigned mode = program_mode_for(place->shown);
        ahead.plan(header, *method, std::move(place), mode);
    });
}

// The complete file takes the target's name in one step: an existing file or link there is
// replaced, never written through. A name the file system refuses gets a Skipped line.
bool put_in_place(Run& run, const TargetPlace& place) {
    RunState& state = run.state;
    const int error = state.extract_temporary.put_in_place(*place.directory, place.name);
    if (error == 0) return true;
    if (!refuses_name(error)) fatal_error(Failure::cant_create_file, place.shown);
    state.extract_temporary.remove();
    run.progress.skip_item({Skip::name_refused, error}, run.header.full_name, run.header.name(), place.shown);
    return false;
}

// How the target was settled: its name as it stood, a numbered extension, or a Skipped line.
enum class Settled { as_named, renamed, skipped };

// Carries out what decide_target says of the entry at the target: the question, the Skipped
// line, the numbered extension, the attributes that stand in the way.
Settled settle_target(Run& run, TargetPlace& place) {
    const MemberHeader& header = run.header;
    EntryInfo existing = place.directory->look_up(place.name);
    if (existing.refused != 0) {
        run.progress.skip_item({Skip::name_refused, existing.refused}, header.full_name, header.name(), place.shown);
        return Settled::skipped;
    }
    TargetDecision decision = decide_target(existing, header, run.settings, run.zone);
    if (decision.action == TargetAction::ask && !terminal_available()) {
        run.progress.skip_item(Skip::overwrite_needs_answer, header.full_name, header.name(), place.shown);
        return Settled::skipped;
    }
    if (decision.action == TargetAction::ask) {
        print_message("'%s' %s", ScreenName(place.shown), msg::overwrite_question);
        decision = decide_target(existing, header, run.settings, run.zone, answered_yes());
    }
    switch (decision.action) {
    case TargetAction::skip:
        if (decision.skip) run.progress.skip_item(*decision.skip, header.full_name, header.name(), place.shown);
        return Settled::skipped;
    case TargetAction::rename:
        if (find_free_extension(place)) return Settled::renamed;
        run.progress.skip_item(Skip::cannot_assign_extension, header.full_name, header.name(), place.shown);
        return Settled::skipped;
    default:
        if (decision.clear_attributes) place.directory->set_attributes(place.name, attr::archive);
        return Settled::as_named;
    }
}

// What a worker restored of the member. A member it could not restore (no room, say), and
// every member after it, go the one thread's way, so that lines, messages and room on the
// disk come as they do with one thread: the workers stop and what they hold goes.
std::shared_ptr<DecodedData> take_restored(std::unique_ptr<DecodeAhead>& ahead, std::uint64_t data_offset) {
    std::shared_ptr<DecodedData> restored = ahead->take(data_offset);
    if (restored->complete) return restored;
    restored.reset();
    ahead.reset();
    return nullptr;
}

// Where a member goes. T writes nothing, P writes standard output, E a new file that takes
// its place once complete. A member a worker restores comes from there instead.
struct MemberOutput {
    FileStream* stream = nullptr;           // what the one thread writes: P, and E restored here
    std::optional<TargetPlace> place;       // E: where the complete file goes
    std::shared_ptr<DecodedData> restored;  // E: what a worker restored, taken before the line
    bool tested_ahead = false;              // T: a worker restores it; taken once the indicator is out
};

// Whether the directories missing on the way to `shown` may be made: one yes holds for
// every level. Without a terminal to ask, the member gets a Skipped line.
bool may_make_directories(Run& run, const std::string& shown) {
    if (!terminal_available()) {
        run.progress.skip_item(Skip::directory_needs_answer, run.header.full_name, run.header.name(), shown);
        return false;
    }
    print_message("'%s' : %s", ScreenName(shown), msg::make_directory_question);
    return answered_yes();
}

// The place of `name` beneath `base`, with what is missing on the way made, asking first
// unless switch m is set, and the leftovers of killed runs there gone. Nothing when the user
// declines, or with a Skipped line when the walk met something in the way.
std::optional<TargetPlace> reach_target(Run& run, const std::string& base, const std::string& name) {
    const std::string shown = base + name;
    TargetWalk walk = walk_to_target(base, name, run.settings.sw(Switch::m) != 0);
    if (walk.met == TargetWalk::Met::missing_directory) {
        if (!may_make_directories(run, shown)) return std::nullopt;
        walk = walk_to_target(base, name, true);
    }
    const MemberHeader& header = run.header;
    switch (walk.met) {
    case TargetWalk::Met::refused_name:
        run.progress.skip_item({Skip::name_refused, walk.error}, header.full_name, header.name(), shown);
        return std::nullopt;
    case TargetWalk::Met::link:
        run.progress.skip_item(Skip::path_meets_link, header.full_name, header.name(), shown);
        return std::nullopt;
    case TargetWalk::Met::file:
        run.progress.skip_item(Skip::file_where_directory_goes, header.full_name, header.name(), shown);
        return std::nullopt;
    default:
        run.state.leftovers.sweep(*walk.place->directory);
        return walk.place;
    }
}

// E, a member no worker restores: where its name leads, with the directories made on the
// way and the Skipped line of a member that has no file to go to.
std::optional<TargetPlace> reach_member_target(Run& run, const std::string& base_directory) {
    const MemberHeader& header = run.header;
    MemberTarget target = member_target(header, run.settings, base_directory);
    if (target.skip) run.progress.skip_item(*target.skip, header.full_name, header.name());
    if (target.kind == MemberTarget::Kind::directories) reach_target(run, base_directory, target.name);
    if (target.kind != MemberTarget::Kind::file) return std::nullopt;
    return reach_target(run, base_directory, target.name);
}

// E: a new file beside the target, or the one a worker restored; nothing when the member is
// skipped. A member planned for a worker opens the place planned for it; the worker's file
// serves while the target keeps that name (under a numbered extension the file has another
// mode, so it is restored here). What a worker restored is taken before the line, since a
// member it could not restore goes the one thread's way, messages and all.
std::optional<MemberOutput> open_target(Run& run, const std::string& base_directory,
                                        std::unique_ptr<DecodeAhead>& ahead) {
    const MemberHeader& header = run.header;
    RunState& state = run.state;
    const TargetPlace* planned = ahead != nullptr ? ahead->planned_place(header.data_offset()) : nullptr;
    std::optional<TargetPlace> place;
    if (planned != nullptr) {
        place = *planned;
        state.leftovers.sweep(*place->directory);
    } else {
        place = reach_member_target(run, base_directory);
    }
    if (!place) return std::nullopt;
    const Settled settled = settle_target(run, *place);
    if (settled == Settled::skipped) return std::nullopt;
    MemberOutput output;
    if (planned != nullptr && settled == Settled::as_named)
        output.restored = take_restored(ahead, header.data_offset());
    if (output.restored == nullptr) {
        // The old file stays until the new one is complete, so the new one needs all its room.
        if (place->directory->free_space() < header.original_size) {
            run.progress.skip_item(Skip::disk_full, header.full_name, header.name(), place->shown);
            return std::nullopt;
        }
        if (!state.extract.create_temporary(state.extract_temporary, place->directory, directory_part(place->shown),
                                            ".TMP", program_mode_for(place->shown)))
            fatal_error(Failure::cant_create_file, place->shown);
        state.extract.set_report_name(place->shown);
        output.stream = &state.extract;
    }
    run.progress.begin_item("Melting ", header.full_name, header.name(), place->shown);
    output.place = std::move(place);
    return output;
}

// Opens where the member goes and shows its line; nothing when the member is skipped.
std::optional<MemberOutput> open_output(Run& run, const std::string& base_directory,
                                        std::unique_ptr<DecodeAhead>& ahead) {
    const MemberHeader& header = run.header;
    RunState& state = run.state;
    switch (run.settings.command) {
    case 'T': {
        if (header.level < 0) {
            run.progress.skip_item(Skip::crc_not_supported, header.full_name, header.name());
            return std::nullopt;
        }
        run.progress.begin_item("Testing", header.full_name, header.name());
        MemberOutput output;
        output.tested_ahead = ahead != nullptr && ahead->has(header.data_offset());
        return output;
    }
    case 'P': {
        state.extract.open_stdout();
        run.progress.begin_item("Melting", header.full_name, header.name());
        // The heading is for a reader; a program reading the output gets the bytes alone.
        if (!run.settings.stdout_redirected) {
            std::string head = "\r\n<< " + ScreenName(header.name()).text() + " >>\r\n\r\n";
            state.extract.write_block(reinterpret_cast<const std::uint8_t*>(head.data()), head.size());
        }
        MemberOutput output;
        output.stream = &state.extract;
        return output;
    }
    default:
        return open_target(run, base_directory, ahead);
    }
}

// The indicator of the member's line, for the blocks of `bits` the decoder ticks.
void start_indicator(Run& run, unsigned bits) {
    const char command = run.settings.command;
    const bool suppress = command == 'P' && !run.settings.stdout_redirected;
    run.progress.start_indicator(suppress, command != 'P' && run.settings.stdout_redirected, run.header.original_size,
                                 bits);
    run.progress.reset_ticks();
}

// A member a worker restored: the ticks the decoder would have shown on the way, and for E
// its file; the CRC of what came out.
std::uint16_t take_over(Run& run, DecodedData& restored, unsigned bits) {
    const std::uint64_t block = std::uint64_t{1} << bits;
    IndicatorTicks ticks(run.progress, coded_block_mark);
    for (std::uint64_t i = (run.header.original_size + block - 1) / block; i > 0; --i) finish_block(&ticks);
    if (run.settings.command == 'E') run.state.extract_temporary = std::move(restored.temporary);
    return restored.crc;
}

// Stored data are copied as they are, and are as long as the member: more would be the
// next member's bytes.
std::uint16_t copy_stored(Run& run, FileStream* stream, unsigned bits) {
    const MemberHeader& header = run.header;
    if (header.original_size > header.packed_size)
        fatal_error(Failure::broken_archive, run.state.archive.report_name());
    IndicatorTicks ticks(run.progress, copied_block_mark);
    copy_bytes(run.state.archive, stream, header.original_size, run.crc, &ticks, bits);
    return run.crc.value();
}

std::uint16_t decode_here(Run& run, unsigned method, FileStream* stream) {
    const MemberHeader& header = run.header;
    CodecJob job;
    job.input = &run.state.archive;
    job.output = stream;
    job.original_size = header.original_size;
    job.packed_size = header.packed_size;
    job.dictionary_bits = static_cast<std::uint16_t>(method_table[method].dictionary_bits);
    job.method = static_cast<std::uint16_t>(method);
    IndicatorTicks ticks(run.progress, coded_block_mark);
    job.progress = &ticks;
    run.codec.decode_member(job);
    return job.crc;
}

// What the one thread wrote is complete: it carries the member's time.
void finish_stream(const MemberHeader& header, FileStream& stream) {
    stream.flush();
    if (stream.is_regular_file()) set_file_time(stream, header.time);
    stream.close();
}

// Restores the member into its output, with the progress indicator; the CRC of what came out.
std::uint16_t restore(Run& run, unsigned method, MemberOutput& output, std::unique_ptr<DecodeAhead>& ahead) {
    const unsigned bits = progress_block_bits(method);
    start_indicator(run, bits);
    std::shared_ptr<DecodedData> restored = std::move(output.restored);
    if (output.tested_ahead) restored = take_restored(ahead, run.header.data_offset());
    if (restored != nullptr) return take_over(run, *restored, bits);
    const std::uint16_t crc =
        method_table[method].stored ? copy_stored(run, output.stream, bits) : decode_here(run, method, output.stream);
    if (output.stream != nullptr) finish_stream(run.header, *output.stream);
    return crc;
}

// E asks whether the damaged file goes; every command asks whether to go on. With switch m,
// or without a terminal to ask, the damaged file goes and the run goes on.
void after_crc_error(Run& run, const MemberOutput& output) {
    const Settings& settings = run.settings;
    run.status.raise(ExitStatus::warning);
    run.progress.end_item_at_line_start("CRC err");
    const bool unasked = settings.sw(Switch::m) != 0 || !terminal_available();
    if (settings.command == 'E') {
        bool remove = unasked;
        if (!remove) {
            print_message("%s", msg::delete_question);
            remove = answered_yes();
        }
        if (remove)
            run.state.extract_temporary.remove();
        else
            put_in_place(run, *output.place);
    }
    if (!unasked) {
        print_message("%s", msg::continue_question);
        if (!answered_yes()) fatal_error(Failure::ctrl_break);
    }
}

}  // namespace

void ExtractMembers::before_members(Run& run) {
    char command = run.settings.command;
    unsigned workers = worker_count();
    if ((command != 'T' && command != 'E') || workers < 2 || !run.state.archive.is_open()) return;
    ahead_ = std::make_unique<DecodeAhead>(workers, run.state.replaced_name, run.state.archive_name);
    plan_restoring(run, *ahead_);
    ahead_->planned_all();
}

unsigned ExtractMembers::member(Run& run, const std::string* match) {
    if (match != nullptr) extract_member(run, *match, ahead_);
    // Skipped on the way: what a worker restored of it goes.
    if (ahead_ != nullptr) ahead_->forget(run.header.data_offset());
    return 0;
}

bool ExtractMembers::archive_is_authentic(Run& run) {
    return run.settings.command == 'T' && check_authenticity(run.state.archive, run.state.archive_name);
}

void extract_member(Run& run, const std::string& base_directory, std::unique_ptr<DecodeAhead>& ahead) {
    MemberHeader& header = run.header;
    std::optional<unsigned> method = find_method(header.method_id());
    if (!method) {
        run.progress.skip_item(Skip::unknown_method, header.full_name, header.name());
        return;
    }
    std::optional<MemberOutput> output = open_output(run, base_directory, ahead);
    if (!output) return;
    std::uint16_t crc;
    try {
        crc = restore(run, *method, *output, ahead);
    } catch (const FatalError& error) {
        // Damaged data end this member only: the next header's place is known.
        if (error.kind != Failure::broken_archive) throw;
        run.state.extract.discard();
        run.state.extract_temporary.remove();
        std::string_view target = output->place ? std::string_view(output->place->shown) : std::string_view();
        // The Skipped line is shorter than a row of ticks: it takes a line of its own.
        run.progress.leave_item_line();
        run.progress.skip_item(Skip::broken_data, header.full_name, header.name(), target);
        return;
    }
    if (header.level >= 0 && crc != header.file_crc) {
        after_crc_error(run, *output);
        return;
    }
    char command = run.settings.command;
    if (command == 'E') {
        if (run.settings.sw(Switch::a) != 0) run.state.extract_temporary.set_attributes(header.attribute);
        if (!put_in_place(run, *output->place)) return;
    }
    if (command == 'T')
        run.progress.end_item("Test OK");
    else if (command == 'E' || run.settings.stdout_redirected)
        run.progress.end_item("Melted ");
}

}  // namespace zok
