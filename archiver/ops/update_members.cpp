/*
 * Rebuilds an archive member by member: an old member is copied or gives way to a file from disk,
 * and an update then appends the collected files that are left. When there are workers,
 * `before_members` first walks the headers and plans the files in the order the member loop will
 * reach them. Both passes decide through the same helpers, `replaces` and `file_for_member`, so
 * that the plan agrees with what is later frozen. A change to one pass must be made to the other
 * as well.
 */
#include "ops/update_members.h"

#include <vector>

#include "format/copy.h"
#include "format/file_time.h"
#include "ops/freeze_file.h"
#include "ops/member_walk.h"
#include "ops/run.h"
#include "ops/stored_on_disk.h"
#include "system/files.h"

namespace zok {
namespace {

// Returns 0 because a member copied as it is does not count as a change.
unsigned keep_member(Run& run) {
    copy_member(run.state.archive, run.state.temporary, run.header, run.crc, run.newest_member_time);
    return 0;
}

// The file is compared with its member as the member's header holds the file's time.
bool replaces(const Run& run, const MemberHeader& member, std::int64_t file_time) {
    // Without switch c only a strictly newer file replaces its member; equal times keep it.
    return run.settings.sw(Switch::c) != 0 || member.time < header_time(file_time, member.level, run.zone);
}

// The files an update compresses, in the order the new archive takes them: the replacements
// in member order, then the new files in the order collected.
void plan_update(Run& run, FreezeAhead& ahead) {
    const std::vector<CandidateFile>& candidates = run.selection.candidates();
    std::vector<bool> matched(candidates.size());
    walk_members(run, [&](const MemberHeader& header) {
        const CandidateFile* candidate = run.selection.candidate_named(header.full_name);
        if (candidate == nullptr) return;
        // The distance from the start of the vector is the candidate's index, so `candidate_named`
        // must point into this same vector. The mark is set even when the member is kept;
        // otherwise the loop below would plan an older file as a new one.
        matched[static_cast<std::size_t>(candidate - candidates.data())] = true;
        if (replaces(run, header, candidate->time))
            plan_freezing(run, ahead, candidate->disk_path, candidate->stored_name(), candidate->size);
    });
    for (std::size_t i = 0; i < candidates.size(); ++i)
        if (!matched[i])
            plan_freezing(run, ahead, candidates[i].disk_path, candidates[i].stored_name(), candidates[i].size);
}

// `none` also stands for a file that is missing or not newer; the member is then kept without a
// message.
enum class Freshening { none, not_regular, newer };

struct FileOnDisk {
    std::string path;
    Freshening freshening = Freshening::none;
    std::uint64_t size = 0;
};

// The file on disk that the member selected through `base` stands for, and whether it
// freshens the member.
FileOnDisk file_for_member(const Run& run, const MemberHeader& header, std::string base) {
    const std::string& stored = header.full_name;
    // An absolute stored name already says where the file is, so the base is dropped.
    if (!stored.empty() && stored[0] == '/') base.clear();
    FileOnDisk file{disk_path_of(base, stored, run.settings.sw(Switch::i) == 0)};
    auto entry = stat_entry(file.path);
    bool any_attributes = run.settings.sw(Switch::a) != 0;
    if (!entry || (entry->attribute & attr::directory) != 0 ||
        ((entry->attribute & (attr::hidden | attr::system)) != 0 && !any_attributes))
        return file;
    // An entry with the system bit gets this far only under switch a; it is reported rather than
    // compared by time.
    if ((entry->attribute & attr::system) != 0) {
        file.freshening = Freshening::not_regular;
    } else if (replaces(run, header, entry->mtime)) {
        file.freshening = Freshening::newer;
        file.size = entry->size;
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
    CandidateFile* candidate = run.selection.find_candidate(run.header.full_name);
    if (candidate != nullptr && replaces(run, run.header, candidate->time)) {
        freeze_candidate(run, *candidate, ahead_);
        return 1;
    }
    // The file is not newer, so its member is kept, but the file still counts as an item.
    if (candidate != nullptr) run.progress.count_item();
    return keep_member(run);
}

unsigned UpdateMembers::after_members(Run& run) {
    unsigned added = 0;
    for (const CandidateFile& candidate : run.selection.candidates()) {
        // Candidates dealt with in the member loop are passed over; the rest are appended in the
        // order collected, as planned.
        if (candidate.done) continue;
        freeze_candidate(run, candidate, ahead_);
        ++added;
    }
    // No file is left to compress, so the workers can go.
    ahead_.reset();
    return added;
}

void UpdateMembers::after_archive_complete(Run& run) {
    if (run.settings.command != 'M') return;
    for (const CandidateFile& candidate : run.selection.candidates()) delete_file(candidate.disk_path);
}

void FreshenMembers::before_members(Run& run) {
    ahead_ = start_freeze_ahead(run);
    if (ahead_ == nullptr) return;
    walk_members(run, [&](const MemberHeader& header) {
        const std::string* base = run.selection.selects_member(header.full_name, header.name_part);
        // Members the command did not select are not planned; `member` gets a null `match` for
        // them and copies them.
        if (base == nullptr) return;
        FileOnDisk file = file_for_member(run, header, *base);
        if (file.freshening == Freshening::newer) plan_freezing(run, *ahead_, file.path, header.full_name, file.size);
    });
}

unsigned FreshenMembers::member(Run& run, const std::string* match) {
    if (match == nullptr) return keep_member(run);
    FileOnDisk file = file_for_member(run, run.header, *match);
    // After this line is printed the next test still keeps the member, since `not_regular` is not
    // `newer`.
    if (file.freshening == Freshening::not_regular)
        run.progress.skip_item(Skip::not_regular_file, run.header.full_name, run.header.name());
    if (file.freshening != Freshening::newer) return keep_member(run);
    // A copy, because `freeze_file` takes the name by reference and may change `run.header`, where
    // the name lives.
    std::string stored_name = run.header.full_name;
    freeze_file(run, file.path, stored_name, ahead_);
    return 1;
}

unsigned FreshenMembers::after_members(Run&) {
    ahead_.reset();
    return 0;
}

}  // namespace zok
