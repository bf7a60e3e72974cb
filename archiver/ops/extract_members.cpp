#include "ops/extract_members.h"

#include <climits>
#include <utility>

#include "base/console.h"
#include "base/fatal.h"
#include "base/messages.h"
#include "codec/codec.h"
#include "codec/method_table.h"
#include "format/copy.h"
#include "format/file_time.h"
#include "format/member_names.h"
#include "ops/authenticity.h"
#include "ops/codec_workers.h"
#include "ops/extract_target.h"
#include "ops/member_walk.h"
#include "ops/program_names.h"
#include "ops/run.h"
#include "ops/target_decision.h"
#include "ops/wildcard.h"
#include "system/files.h"
#include "system/terminal.h"

namespace zok {
namespace {

// Asks and returns the key; the question's text is printed by the caller.
bool answered_yes() { return ask_yes_no() == 'Y'; }

// A member whose name ends in "/" stands for a directory: X makes it, E has nothing to write.
bool is_directory_entry(std::string_view stored) { return !stored.empty() && stored.back() == '/'; }

// The members whose restoring no question or message can come before: tested members, and
// members extracted to a new file in a directory that is there. Archive order.
void plan_restoring(Run& run, DecodeAhead& ahead) {
    const Settings& settings = run.settings;
    walk_members(run, [&](const MemberHeader& header) {
        const std::string* base = run.selection.selects_member(header);
        std::optional<unsigned> method = find_method(header.method_id());
        if (base == nullptr || !method || method_table[*method].stored || header.level < 0) return;
        if (settings.command == 'T') {
            ahead.plan(header, *method, std::nullopt, 0);
            return;
        }
        if ((header.attribute & (attr::hidden | attr::system)) != 0 && settings.sw(Switch::a) == 0) return;
        std::string safe_name = extraction_name(header.full_name);
        std::string name = settings.sw(Switch::x) != 0 ? safe_name : safe_name.substr(name_part_of(safe_name));
        if (name.empty() || is_directory_entry(header.full_name)) return;
        std::string target = *base + name;
        if (target.size() >= PATH_MAX) return;
        std::shared_ptr<DirectoryHandle> directory = existing_directory_of(*base, name);
        std::string leaf = name.substr(name.rfind('/') + 1);
        if (directory == nullptr) return;
        if (EntryInfo there = directory->look_up(leaf); there.kind != EntryKind::missing || there.refused != 0) return;
        ahead.plan(header, *method, TargetPlace{std::move(directory), std::move(leaf), target},
                   program_mode_for(target));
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

// Carries out what decide_target says of the entry at the target: the question, the Skipped
// line, the numbered extension, the attributes that stand in the way. False when skipped.
bool settle_target(Run& run, TargetPlace& place) {
    const MemberHeader& header = run.header;
    EntryInfo existing = place.directory->look_up(place.name);
    if (existing.refused != 0) {
        run.progress.skip_item({Skip::name_refused, existing.refused}, header.full_name, header.name(), place.shown);
        return false;
    }
    TargetDecision decision = decide_target(existing, header, run.settings, run.zone);
    if (decision.action == TargetAction::ask && !terminal_available()) {
        run.progress.skip_item(Skip::overwrite_needs_answer, header.full_name, header.name(), place.shown);
        return false;
    }
    if (decision.action == TargetAction::ask) {
        print_message("'%s' %s", ScreenName(place.shown), msg::overwrite_question);
        decision = decide_target(existing, header, run.settings, run.zone, answered_yes());
    }
    switch (decision.action) {
    case TargetAction::skip:
        if (decision.skip) run.progress.skip_item(*decision.skip, header.full_name, header.name(), place.shown);
        return false;
    case TargetAction::rename:
        if (find_free_extension(place)) return true;
        run.progress.skip_item(Skip::cannot_assign_extension, header.full_name, header.name(), place.shown);
        return false;
    default:
        if (decision.clear_attributes) place.directory->set_attributes(place.name, attr::archive);
        return true;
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

// Where a member goes: nothing when testing, standard output, or a new file beside the
// target; or a worker restores it.
struct MemberOutput {
    FileStream* stream = nullptr;
    std::optional<TargetPlace> place;  // E
    bool restored_ahead = false;
    std::shared_ptr<DecodedData> restored;  // when taken already
};

// E: a new file beside the target, or the one a worker restored; nothing when the member is
// skipped. What a worker restored is taken before the line, since a member it could not
// restore goes the one thread's way, messages and all.
std::optional<MemberOutput> open_target(Run& run, const std::string& base_directory,
                                        std::unique_ptr<DecodeAhead>& ahead) {
    const Settings& settings = run.settings;
    const MemberHeader& header = run.header;
    RunState& state = run.state;
    const std::string& stored = header.full_name;
    if ((header.attribute & (attr::hidden | attr::system)) != 0 && settings.sw(Switch::a) == 0) {
        run.progress.skip_item(Skip::special_attribute, stored, header.name());
        return std::nullopt;
    }
    // Long names are kept; the name never leads outside the base directory.
    std::string safe_name = extraction_name(stored);
    std::string name = settings.sw(Switch::x) != 0 ? safe_name : safe_name.substr(name_part_of(safe_name));
    std::string target = base_directory + name;
    if (target.size() >= PATH_MAX) {
        run.progress.skip_item(Skip::path_too_long, stored, header.name());
        return std::nullopt;
    }
    if (is_directory_entry(stored) && !safe_name.empty()) {
        if (settings.sw(Switch::x) != 0) reach_target(run, base_directory, name);
        return std::nullopt;
    }
    if (name.empty()) {
        run.progress.skip_item(Skip::empty_name, stored, header.name());
        return std::nullopt;
    }
    state.target_name = target;
    std::optional<TargetPlace> place = reach_target(run, base_directory, name);
    if (!place || !settle_target(run, *place)) return std::nullopt;
    target = state.target_name = place->shown;
    MemberOutput output;
    if (ahead != nullptr && ahead->has(header.data_offset(), &*place))
        output.restored = take_restored(ahead, header.data_offset());
    output.restored_ahead = output.restored != nullptr;
    if (!output.restored_ahead) {
        // The old file stays until the new one is complete, so the new one needs all its room.
        if (place->directory->free_space() < header.original_size) {
            run.progress.skip_item(Skip::disk_full, stored, header.name(), target);
            return std::nullopt;
        }
        if (!state.extract.create_temporary(state.extract_temporary, place->directory, directory_part(target), ".TMP",
                                            program_mode_for(target)))
            fatal_error(Failure::cant_create_file, target);
        state.extract.set_report_name(target);
        output.stream = &state.extract;
    }
    output.place = std::move(place);
    run.progress.begin_item("Melting ", stored, header.name(), target);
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
        output.restored_ahead = ahead != nullptr && ahead->has(header.data_offset(), nullptr);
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

// Restores the member into its output, with the progress indicator; the CRC of what came out.
std::uint16_t restore(Run& run, unsigned method, MemberOutput& output, std::unique_ptr<DecodeAhead>& ahead) {
    const MemberHeader& header = run.header;
    RunState& state = run.state;
    unsigned bits = progress_block_bits(method);
    char command = run.settings.command;
    bool suppress = command == 'P' && !run.settings.stdout_redirected;
    run.progress.start_indicator(suppress, command != 'P' && run.settings.stdout_redirected, header.original_size,
                                 bits);
    run.progress.reset_ticks();

    std::shared_ptr<DecodedData> restored = std::move(output.restored);
    if (output.restored_ahead && restored == nullptr) restored = take_restored(ahead, header.data_offset());
    std::uint16_t crc;
    if (restored != nullptr) {
        // The ticks the decoder would have shown on the way.
        const std::uint64_t block = std::uint64_t{1} << bits;
        for (std::uint64_t i = (header.original_size + block - 1) / block; i > 0; --i) run.progress.indicator_tick('o');
        crc = restored->crc;
        if (command == 'E') state.extract_temporary = std::move(restored->temporary);
    } else if (method_table[method].stored) {
        // Stored data are as long as the member: more would be the next member's bytes.
        if (header.original_size > header.packed_size)
            fatal_error(Failure::broken_archive, state.archive.report_name());
        copy_bytes(state.archive, output.stream, header.original_size, run.crc, &run.progress, bits);
        crc = run.crc.value();
    } else {
        CodecJob job;
        job.input = &state.archive;
        job.output = output.stream;
        job.original_size = header.original_size;
        job.packed_size = header.packed_size;
        job.dictionary_bits = static_cast<std::uint16_t>(method_table[method].dictionary_bits);
        job.method = static_cast<std::uint16_t>(method);
        job.progress = &run.progress;
        run.codec.decode_member(job);
        crc = job.crc;
    }
    if (output.stream != nullptr) {
        output.stream->flush();
        if (output.stream->is_regular_file()) set_file_time(*output.stream, header.time);
        output.stream->close();
    }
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
        std::string_view target = run.settings.command == 'E' ? run.state.target_name : std::string_view();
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
