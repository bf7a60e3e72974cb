// The archive driver: one pass over an archive for every command. It walks the members in
// order and hands each to the command's MemberOperations, so all commands share one walk
// and differ only in what they do with a member.
// A command that changes an archive never writes into it: the new archive is built in a
// temporary file and takes the old one's place in one rename at the end (or through a copy
// beside it when the rename cannot cross file systems). An error or a break at any moment
// before that leaves the old archive as it was.
// A damaged header ends the walk; the archive is then reported broken and left unchanged.
// Of several archives read in one run, one that is broken or no archive is reported and the
// run goes on with the next.
#include "cli/driver.h"

#include <memory>
#include <optional>
#include <vector>

#include "base/console.h"
#include "base/fatal.h"
#include "base/messages.h"
#include "format/copy.h"
#include "format/file_time.h"
#include "ops/command_operations.h"
#include "ops/member_operations.h"
#include "ops/run.h"
#include "ops/wildcard.h"
#include "system/directory_handle.h"
#include "system/files.h"
#include "system/own_temporary.h"

namespace zok {
namespace {

// A wildcard never takes a run's temporary file for an archive to work on.
bool filter_for_archives(const std::string& pattern, const std::string& name, bool ignore_case) {
    bool wildcard = pattern.find_first_of("*?") != std::string::npos;
    return !(wildcard && name.starts_with(temporary_prefix)) && selects_fully(pattern, name, ignore_case);
}

OwnText title_of(char command, bool archive_exists) {
    switch (command) {
    case 'S':
        return "Making SFX of";
    case 'T':
        return "Testing";
    case 'E':
    case 'P':
        return "Extracting from";
    case 'D':
        return "Deleting from";
    case 'F':
        return "Freshening";
    case 'U':
    case 'M':
        return archive_exists ? "Updating" : "Creating";
    default:
        return "Listing of";
    }
}

bool ends_in_lzh(const std::string& name) {
    return name.size() >= 4 && upper_cased(name.substr(name.size() - 4)) == ".LZH";
}

constexpr std::string_view archive_suffix = ".LZH";

// A directory this run writes into, rid of what killed runs left there.
std::shared_ptr<DirectoryHandle> directory_to_write(Run& run, const std::string& shown) {
    std::shared_ptr<DirectoryHandle> directory = DirectoryHandle::open(shown);
    if (directory != nullptr) run.state.leftovers.sweep(*directory);
    return directory;
}

// Proves that a new file can be made beside the archive, for the new archive or its copy,
// before any work is done and without ever putting a file under the archive's name.
void probe_archive_directory(Run& run) {
    OwnTemporary probe;
    FileStream stream;
    if (!stream.create_temporary(probe, directory_to_write(run, directory_part(run.state.replaced_name)),
                                 directory_part(run.state.replaced_name), archive_suffix))
        fatal_error(Failure::cant_create_file, run.state.archive_name);
}

// The new archive goes to the work directory, else beside the file it replaces, where a new
// file was proven possible.
void create_temporary(Run& run) {
    RunState& state = run.state;
    const Settings& settings = run.settings;
    std::string beside = directory_part(state.replaced_name);
    std::string first = beside;
    if (settings.sw(Switch::w) != 0 && !settings.work_directory.empty()) {
        first = settings.work_directory;
        if (first.back() != '/') first += '/';
    }
    for (const std::string& directory : {first, beside}) {
        if (state.temporary.create_temporary(state.temporary_file, directory_to_write(run, directory), directory,
                                             archive_suffix))
            return;
    }
    fatal_error(Failure::cant_create_temporary,
                first + std::string(temporary_prefix) + "*" + std::string(archive_suffix));
}

// The rename across file systems failed: copy the new archive to a second temporary file
// beside the old one, then rename that over it. The old archive is never written to.
void copy_back(Run& run, std::uint64_t new_size) {
    RunState& state = run.state;
    if (free_space_beside(state.replaced_name) < new_size) fatal_error(Failure::copy_back_failed);
    print_message("%s", msg::copying_back);
    try {
        FileStream copy;
        std::string beside = directory_part(state.replaced_name);
        if (!copy.create_temporary(state.copy_file, DirectoryHandle::open(beside), beside, archive_suffix))
            fatal_error(Failure::copy_back_failed);
        if (state.temporary.open_read(state.temporary_file.path()) != FileStream::Opened::file)
            fatal_error(Failure::copy_back_failed);
        copy_bytes(state.temporary, &copy, new_size, run.crc, nullptr, 0);
        copy_permissions(state.temporary.fd(), copy.fd());
        if (run.settings.sw(Switch::t) != 0) set_file_time(copy, run.newest_member_time);
        copy.sync();
        copy.close();
        state.temporary.close();
        if (state.copy_file.put_in_place(state.replaced_name) != 0) fatal_error(Failure::copy_back_failed);
    } catch (const FatalError&) {
        fatal_error(Failure::copy_back_failed);
    }
    sync_directory_of(state.replaced_name);
    state.temporary_file.remove();
    print_message("%s", msg::copying_done);
}

// The new archive takes the old one's place in one step, or not at all.
void replace_archive(Run& run, std::uint64_t new_size) {
    RunState& state = run.state;
    if (state.temporary_file.put_in_place(state.replaced_name) != 0) {
        copy_back(run, new_size);
        return;
    }
    sync_directory_of(state.replaced_name);
}

// Takes the archive's lock, opens it and the new archive a command writes, and shows the title.
void open_archive(Run& run) {
    const Settings& settings = run.settings;
    RunState& state = run.state;
    run.progress.reset_item_counters();
    run.newest_member_time = 0;
    state.replaced_name = resolve_links(state.archive_name);
    if (settings.modifying && !state.lock.acquire(state.replaced_name, [&] {
            print_message(msg::waiting_for_lock, ScreenName(state.archive_name));
        }))
        fatal_error(Failure::not_regular_file, state.archive_name);
    FileStream::Opened opened = state.archive.open_read(state.replaced_name);
    if (opened == FileStream::Opened::not_regular) fatal_error(Failure::not_regular_file, state.archive_name);
    if (opened == FileStream::Opened::file) state.archive.set_report_name(state.archive_name);
    if (settings.modifying || settings.command == 'S') {
        probe_archive_directory(run);
        create_temporary(run);
    }

    if (settings.sw(Switch::n) == 0) {
        OwnText title = title_of(settings.command, state.archive.is_open());
        if (settings.command == 'L')
            print_output("\n%s archive : %s\n\n", title, ScreenName(state.archive_name));
        else
            print_message("\n%s archive : %s\n\n", title, ScreenName(state.archive_name));
    }
}

// A self-extracting archive begins with its DOS program.
bool begins_with_program(FileStream& archive) {
    archive.seek(0);
    return archive.get_byte() == 'M' && archive.get_byte() == 'Z';
}

struct ArchiveWalk {
    std::uint64_t leading = 0;  // bytes before the first member (a self-extracting program)
    std::uint64_t changes = 0;
    bool broken = false;
};

// Hands every member to the command, in archive order; a command that writes gets the leading
// bytes first.
ArchiveWalk walk_archive(Run& run, MemberOperations& operations) {
    const Settings& settings = run.settings;
    RunState& state = run.state;
    ArchiveWalk walk;
    if (!state.archive.is_open()) {
        if (!settings.modifying) fatal_error(Failure::archive_not_found, state.archive_name);
        return walk;
    }
    walk.leading = find_first_header(state.archive, run.header, run.zone);
    if (settings.command == 'T' && ends_in_lzh(state.archive_name) && walk.leading != 0)
        print_message("%s", msg::extra_data_warning);
    if (walk.leading != 0 && walk.leading < state.archive.size() && !begins_with_program(state.archive)) {
        print_message(msg::leading_data_skipped, static_cast<unsigned long long>(walk.leading),
                      ScreenName(state.archive_name));
        run.status.raise(ExitStatus::warning);
    }
    if (settings.modifying) {
        state.archive.seek(0);
        copy_bytes(state.archive, &state.temporary, walk.leading, run.crc, nullptr, 0);
    }
    run.header.header_offset = walk.leading;
    for (bool first = true;; first = false) {
        HeaderRead read = read_member_header(state.archive, run.header, run.zone);
        if (read == HeaderRead::damaged) walk.broken = true;
        if (read == HeaderRead::unmarked_end && first && !settings.modifying && settings.command != 'S')
            fatal_error(Failure::archive_not_found, state.archive_name);
        if (read == HeaderRead::unmarked_end && !first) {
            print_message(msg::missing_end_mark, ScreenName(state.archive_name));
            run.status.raise(ExitStatus::warning);
        }
        if (read != HeaderRead::member) return walk;
        const std::string* match = run.selection.match_member_name(run.header);
        walk.changes += operations.member(run, match);
    }
}

// Completes the new archive and puts it in the old one's place, or deletes what is left
// empty or unchanged.
void commit_archive(Run& run, const ArchiveWalk& walk) {
    const Settings& settings = run.settings;
    RunState& state = run.state;
    state.temporary.put_byte(0);
    std::uint64_t new_size = state.temporary.tell();
    if (settings.sw(Switch::t) != 0) set_file_time(state.temporary, run.newest_member_time);
    if (state.archive.is_open()) copy_permissions(state.archive.fd(), state.temporary.fd());
    state.temporary.sync();
    state.temporary.close();
    bool had_archive = state.archive.is_open();
    if (had_archive) {
        if (settings.sw(Switch::t) != 0) set_file_time(state.archive, run.newest_member_time);
        state.archive.close();
    }

    // The leading offset is the old archive's; a self-extracting file that was written
    // holds members whatever its size.
    bool emptied = settings.command != 'S' && new_size - walk.leading <= 1;
    if (walk.changes == 0 || (emptied && !had_archive)) {
        state.temporary_file.remove();
    } else if (emptied) {
        state.temporary_file.remove();
        delete_file(state.replaced_name);
        sync_directory_of(state.replaced_name);
    } else {
        replace_archive(run, new_size);
    }
}

// The archives a name stands for: a name without wildcards that exists as typed names that
// file alone; otherwise the search ignores case unless switch i is set.
std::vector<DirEntry> find_archives(const std::string& given, bool ignore_case) {
    if (given.find_first_of("*?") == std::string::npos)
        if (std::optional<DirEntry> exact = stat_entry(given)) return {*exact};
    return find_entries(given, filter_for_archives, ignore_case);
}

// What can be wrong with one archive alone: the others of a wildcard are still worth reading.
bool concerns_one_archive(Failure kind) {
    return kind == Failure::archive_not_found || kind == Failure::broken_archive || kind == Failure::cant_read_file ||
           kind == Failure::not_regular_file;
}

}  // namespace

void run_archives(Run& run) {
    const Settings& settings = run.settings;
    RunState& state = run.state;
    std::string given = state.archive_name = settings.archive_name;
    std::string directory = directory_part(given);
    std::vector<DirEntry> found = find_archives(given, settings.sw(Switch::i) == 0);
    bool may_create = settings.command == 'U' || settings.command == 'M';
    if (found.empty() && !may_create) fatal_error(Failure::archive_not_found, given);

    bool authentic = false;
    if (settings.modifying) {
        if (given.find_first_of("*?") != std::string::npos) fatal_error(Failure::archive_not_found, given);
        // Names on disk differ in case from what was typed; the file found is the archive.
        if (!found.empty()) state.archive_name = directory + found.front().name;
        if (!found.empty() && (found.front().attribute & attr::read_only) != 0)
            fatal_error(Failure::read_only, state.archive_name);
        process_archive(run);
    } else {
        for (const DirEntry& entry : found) {
            state.archive_name = directory + entry.name;
            try {
                authentic = process_archive(run) || authentic;
            } catch (const FatalError& error) {
                if (found.size() == 1 || !concerns_one_archive(error.kind)) throw;
                abandon_archive(run.state, run.status, error);
            }
        }
    }
    if (settings.command != 'L' && !authentic && run.selection.report_unmatched_patterns())
        run.status.raise(ExitStatus::warning);
}

bool process_archive(Run& run) {
    const Settings& settings = run.settings;
    RunState& state = run.state;
    open_archive(run);
    std::unique_ptr<MemberOperations> operations = make_member_operations(run.settings.command);
    operations->before_members(run);
    ArchiveWalk walk = walk_archive(run, *operations);
    if (!walk.broken) walk.changes += operations->after_members(run);
    if (settings.command == 'T' && operations->archive_is_authentic(run)) {
        state.archive.close();
        return true;
    }
    if (walk.broken) fatal_error(Failure::broken_archive, state.archive_name);
    if (!settings.modifying && !(settings.command == 'S' && state.temporary.is_open())) {
        state.archive.close();
        return false;
    }
    commit_archive(run, walk);
    operations->after_archive_complete(run);
    state.lock.release();
    return false;
}

}  // namespace zok
