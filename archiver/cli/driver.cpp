#include "cli/driver.h"

#include <memory>

#include "cli/console.h"
#include "cli/fatal.h"
#include "cli/member_operations.h"
#include "cli/messages.h"
#include "cli/run.h"
#include "cli/wildcard.h"
#include "format/copy.h"
#include "format/file_time.h"
#include "ops/command_operations.h"
#include "system/files.h"

namespace zok {
namespace {

bool filter_for_archives(const std::string& pattern, const std::string& name, bool ignore_case) {
    return selects_fully(pattern, name, ignore_case);
}

const char* title_of(char command, bool archive_exists) {
    switch (command) {
    case 'S': return "Making SFX of";
    case 'T': return "Testing";
    case 'E':
    case 'P': return "Extracting from";
    case 'D': return "Deleting from";
    case 'F': return "Freshening";
    case 'U':
    case 'M': return archive_exists ? "Updating" : "Creating";
    default: return "Listing of";
    }
}

bool ends_in_lzh(const std::string& name) {
    return name.size() >= 4 && upper_cased(name.substr(name.size() - 4)) == ".LZH";
}

void create_temporary(Run& run) {
    RunState& st = run.state;
    const Settings& s = run.settings;
    std::string first;
    if (s.sw(Switch::w) != 0 && !s.work_directory.empty()) {
        first = s.work_directory;
        if (first.back() != '/' && first.back() != ':') first += '/';
        first += temporary_file_name;
    } else {
        first = directory_part(st.archive_name) + temporary_file_name;
    }
    st.temporary_name = first;
    if (st.temporary.create(first)) return;
    st.temporary_name = temporary_file_name;
    if (st.temporary.create(st.temporary_name)) return;
    st.temporary_name = first;
    fatal_error(msg::cant_create_temporary, first);
}

void copy_back_failure(Run& run) {
    RunState& st = run.state;
    if (stat_entry(st.backup_name)) rename_file(st.backup_name, st.archive_name);
    fatal_error(msg::copy_back_failed);
}

// The rename across file systems failed: copy the new archive over instead.
void copy_back(Run& run, std::uint32_t new_size) {
    RunState& st = run.state;
    if (free_space_for_file(st.backup_name) < new_size) copy_back_failure(run);
    print_message("%s", msg::copying_back);
    try {
        rename_file(st.backup_name, st.archive_name);
        FileStream target;
        if (!target.create(st.archive_name)) fatal_error(msg::cant_create_file, st.archive_name);
        if (!st.temporary.open_read(st.temporary_name)) fatal_error(msg::cant_read_file, st.temporary_name);
        copy_bytes(st.temporary, &target, new_size, run.crc, nullptr, 0);
        if (run.settings.sw(Switch::t) != 0) set_file_time(target, run.newest_member_time, run.zone);
        target.sync();
        target.close();
        st.temporary.close();
    } catch (const FatalError&) {
        st.temporary.discard();
        fatal_error(msg::copy_back_failed);
    }
    sync_directory_of(st.archive_name);
    delete_file(st.temporary_name);
    print_message("%s", msg::copying_done);
}

}  // namespace

void run_archives(Run& run) {
    Settings& s = run.settings;
    RunState& st = run.state;
    std::string given = st.archive_name = s.archive_name;
    std::string directory = directory_part(given);
    std::vector<DirEntry> found = find_entries(given, filter_for_archives, s.sw(Switch::i) == 0);
    bool modifying_command = s.command == 'A' || s.command == 'U' || s.command == 'M';
    if (found.empty() && !modifying_command) fatal_error(msg::archive_not_found, given);

    bool authentic = false;
    if (s.modifying) {
        if (given.find_first_of("*?") != std::string::npos) fatal_error(msg::archive_not_found, given);
        // Names on disk differ in case from what was typed; the file found is the archive.
        if (!found.empty()) st.archive_name = directory + found.front().name;
        if (!found.empty() && (found.front().attribute & attr::read_only) != 0)
            fatal_error(msg::read_only, st.archive_name);
        process_archive(run);
    } else {
        for (const DirEntry& e : found) {
            st.archive_name = directory + e.name;
            authentic = process_archive(run) || authentic;
        }
    }
    if (s.command != 'L' && !authentic) run.selection.report_unmatched_patterns();
}

bool process_archive(Run& run) {
    Settings& s = run.settings;
    RunState& st = run.state;
    run.progress.reset_item_counters();
    run.newest_member_time = 0;
    bool broken = false;
    unsigned changes = 0;

    st.backup_name = st.archive_name;
    if (s.modifying) {
        st.backup_name = directory_part(st.archive_name) + backup_file_name;
        if (delete_file(st.backup_name) == DeleteResult::failed) fatal_error(msg::read_only, st.backup_name);
        rename_file(st.archive_name, st.backup_name);
    }
    st.archive.open_read(st.backup_name);
    bool rewrites = s.modifying || s.command == 'S';
    if (rewrites) {
        if (!st.archive.is_open()) {
            FileStream probe;
            if (!probe.create(st.archive_name, true)) fatal_error(msg::cant_create_file, st.archive_name);
            probe.close();
            delete_file(st.archive_name);
        }
        create_temporary(run);
    }

    if (s.command == 'A') {
        s.switches[Switch::c] = 1;
        s.command = 'U';
    } else if (s.command == 'V') {
        s.switches[Switch::x] = 1;
        s.command = 'L';
    }
    if (s.sw(Switch::n) == 0) {
        const char* title = title_of(s.command, st.archive.is_open());
        if (s.command == 'L')
            print_output("\n%s archive : %s\n\n", title, st.archive_name.c_str());
        else
            print_message("\n%s archive : %s\n\n", title, st.archive_name.c_str());
    }
    std::unique_ptr<MemberOperations> operations = make_member_operations(run);
    operations->before_members(run);

    std::uint64_t leading = 0;
    if (st.archive.is_open()) {
        leading = find_first_header(st.archive, run.header, run.zone);
        if (s.command == 'T' && ends_in_lzh(st.archive_name) && leading != 0)
            print_message("%s", msg::extra_data_warning);
        if (s.modifying) {
            st.archive.seek(0);
            copy_bytes(st.archive, &st.temporary, static_cast<std::uint32_t>(leading), run.crc, nullptr, 0);
        }
        run.header.header_offset = leading;
        for (;;) {
            HeaderRead read = read_member_header(st.archive, run.header, run.zone);
            if (read == HeaderRead::damaged) broken = true;
            if (read != HeaderRead::member) break;
            const std::string* match = run.selection.match_member_name(run.header.full_name, run.header.name_part);
            changes += operations->member(run, match);
        }
    } else if (!s.modifying) {
        fatal_error(msg::archive_not_found, st.archive_name);
    }

    if (!broken) changes += operations->after_members(run);
    if (s.command == 'T' && operations->archive_is_authentic(run)) {
        st.archive.close();
        return true;
    }
    if (broken) fatal_error(msg::broken_archive, st.archive_name);
    if (!s.modifying && !(s.command == 'S' && st.temporary.is_open())) {
        st.archive.close();
        return false;
    }

    st.temporary.put_byte(0);
    auto new_size = static_cast<std::uint32_t>(st.temporary.tell());
    if (s.sw(Switch::t) != 0) set_file_time(st.temporary, run.newest_member_time, run.zone);
    st.temporary.sync();
    st.temporary.close();
    if (st.archive.is_open()) {
        if (s.sw(Switch::t) != 0) set_file_time(st.archive, run.newest_member_time, run.zone);
        st.archive.close();
    }

    if (changes == 0) {
        rename_file(st.backup_name, st.archive_name);
        delete_file(st.temporary_name);
    } else {
        int error = rename_file(st.temporary_name, st.archive_name);
        if (error == 0) {
            sync_directory_of(st.archive_name);
            if (s.command != 'S') delete_file(st.backup_name);
        } else {
            copy_back(run, new_size);
        }
        // The leading offset is the old archive's; a self-extracting file that was written
        // holds members whatever its size.
        if (s.command != 'S' && new_size - leading <= 1) delete_file(st.archive_name);
    }
    operations->after_archive_complete(run);
    return false;
}

}  // namespace zok
