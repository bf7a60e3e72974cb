#include "ops/update_members.h"

#include <vector>

#include "format/copy.h"
#include "format/file_time.h"
#include "format/member_names.h"
#include "ops/freeze_file.h"
#include "ops/member_walk.h"
#include "ops/run.h"
#include "ops/stored_on_disk.h"
#include "ops/wildcard.h"
#include "system/files.h"

namespace zok {
namespace {

// Returns 0 because a member copied as it is does not count as a change.
unsigned keep_member(Run& run) {
    copy_member(run.state.archive, run.state.temporary, run.header, run.crc, run.newest_member_time);
    return 0;
}

// The file is compared with its member as the member's header holds the file's time.
bool replaces(const Settings& settings, const TimeZone& zone, const MemberHeader& member, std::int64_t file_time) {
    return settings.sw(Switch::c) != 0 || member.time < header_time(file_time, member.level, zone);
}

// The files an update compresses, in the order the new archive takes them: the replacements
// in member order, then the new files in the order collected.
void plan_update(Run& run, FreezeAhead& ahead) {
    const std::vector<CandidateFile>& candidates = run.selection.candidates();
    std::vector<bool> matched(candidates.size());
    walk_members(run.state.replaced_name, run.zone, [&](const MemberHeader& header) {
        const CandidateFile* candidate = run.selection.candidate_named(header);
        if (candidate == nullptr) return;
        matched[static_cast<std::size_t>(candidate - candidates.data())] = true;
        if (replaces(run.settings, run.zone, header, candidate->time))
            plan_freezing(run.settings, ahead, candidate->disk_path, candidate->stored_name(),
                          candidate->collected.size);
    });
    for (std::size_t i = 0; i < candidates.size(); ++i)
        if (!matched[i])
            plan_freezing(run.settings, ahead, candidates[i].disk_path, candidates[i].stored_name(),
                          candidates[i].collected.size);
}

// `none` also stands for a file that is missing or not newer; the member is then kept without a
// message.
enum class Freshening { none, not_regular, newer };

struct FileOnDisk {
    std::string path;
    std::string stored_name;  // the member's name that found it
    Freshening freshening = Freshening::none;
    FileVersion version;
};

// The file on disk that the member selected through `base` stands for, and whether it
// freshens the member. Only a file beneath `base` does: a name that is absolute or climbs
// leaves its member as it is. The member's stored bytes name the file; a name written under
// DOS is also found as it is shown.
FileOnDisk file_for_member(const Settings& settings, const TimeZone& zone, const MemberHeader& header,
                           const std::string& base) {
    FileOnDisk file;
    std::optional<DirEntry> entry;
    for (const std::string* stored : {&header.dos_name, &header.full_name}) {
        if (stored->empty() || *stored != relative_stored_name(*stored)) continue;
        file.path = disk_path_of(base, *stored, settings.sw(Switch::i) == 0);
        file.stored_name = *stored;
        entry = stat_entry(file.path);
        if (entry) break;
    }
    bool any_attributes = settings.sw(Switch::a) != 0;
    if (!entry || (entry->attribute & attr::directory) != 0 ||
        ((entry->attribute & (attr::hidden | attr::system)) != 0 && !any_attributes))
        return file;
    if ((entry->attribute & attr::system) != 0) {
        file.freshening = Freshening::not_regular;
    } else if (replaces(settings, zone, header, entry->mtime)) {
        file.freshening = Freshening::newer;
        file.version = entry->version();
    }
    return file;
}

}  // namespace

void UpdateMembers::before_members(Run& run) {
    // The archive is excluded before the files are collected, so that it is not taken into itself.
    if (auto archive = identity_of(run.state.archive.fd())) run.selection.exclude(*archive);
    run.selection.collect_files();
    ahead_ = start_freeze_ahead(run);
    // Planning reads the candidates, so it has to follow `collect_files`.
    if (ahead_ != nullptr) plan_update(run, *ahead_);
}

unsigned UpdateMembers::member(Run& run, const std::string*) {
    CandidateFile* candidate = run.selection.find_candidate(run.header);
    // A file that cannot be read leaves its member as it was.
    if (candidate != nullptr && replaces(run.settings, run.zone, run.header, candidate->time)) {
        if (freeze_candidate(run, *candidate, ahead_)) return 1;
        return keep_member(run);
    }
    if (candidate != nullptr) run.progress.count_item();
    return keep_member(run);
}

unsigned UpdateMembers::after_members(Run& run) {
    unsigned added = 0;
    for (CandidateFile& candidate : run.selection.candidates()) {
        if (candidate.done) continue;
        if (freeze_candidate(run, candidate, ahead_)) ++added;
    }
    ahead_.reset();
    return added;
}

void UpdateMembers::after_archive_complete(Run& run) {
    if (run.settings.command != 'M') return;
    // Its member is in the archive now; the file goes only while it is what it was when collected.
    for (const CandidateFile& candidate : run.selection.candidates()) {
        if (candidate.left_out) continue;
        if (version_of(candidate.disk_path) == candidate.collected) {
            delete_file(candidate.disk_path);
            continue;
        }
        std::string_view stored = candidate.stored_name();
        run.progress.skip_item(Skip::changed_while_read, stored, stored.substr(name_part_of(stored)),
                               candidate.disk_path);
    }
}

void FreshenMembers::before_members(Run& run) {
    ahead_ = start_freeze_ahead(run);
    if (ahead_ == nullptr) return;
    walk_members(run.state.replaced_name, run.zone, [&](const MemberHeader& header) {
        const std::string* base = run.selection.selects_member(header);
        if (base == nullptr) return;
        FileOnDisk file = file_for_member(run.settings, run.zone, header, *base);
        if (file.freshening == Freshening::newer)
            plan_freezing(run.settings, *ahead_, file.path, file.stored_name, file.version.size);
    });
}

unsigned FreshenMembers::member(Run& run, const std::string* match) {
    if (match == nullptr) return keep_member(run);
    FileOnDisk file = file_for_member(run.settings, run.zone, run.header, *match);
    if (file.freshening == Freshening::not_regular)
        run.progress.skip_item(Skip::not_regular_file, run.header.full_name, run.header.name());
    if (file.freshening != Freshening::newer) return keep_member(run);
    if (freeze_file(run, file.path, file.stored_name, file.version, ahead_)) return 1;
    return keep_member(run);
}

unsigned FreshenMembers::after_members(Run&) {
    ahead_.reset();
    return 0;
}

}  // namespace zok
