#include "ops/update_members.h"

#include "base/messages.h"
#include "format/copy.h"
#include "format/file_time.h"
#include "ops/freeze_file.h"
#include "ops/run.h"
#include "ops/stored_on_disk.h"
#include "system/files.h"

namespace zok {
namespace {

unsigned keep_member(Run& run) {
    copy_member(run.state.archive, run.state.temporary, run.header, run.crc, run.newest_member_time);
    return 0;
}

bool replaces(const Run& run, std::int32_t file_time) {
    return run.settings.sw(Switch::c) != 0 || run.header.time < file_time;
}

}  // namespace

// With switch c every candidate is compressed, in the member loop or after it, so all of
// them go to the workers at once; otherwise only those that are left after the loop.
void UpdateMembers::before_members(Run& run) {
    if (auto archive = identity_of(run.state.archive.fd())) run.selection.exclude(*archive);
    run.selection.collect_files();
    ahead_ = start_freeze_ahead(run);
    if (ahead_ != nullptr && run.settings.sw(Switch::c) != 0)
        for (const CandidateFile& candidate : run.selection.candidates()) freeze_ahead(run, *ahead_, candidate);
}

unsigned UpdateMembers::member(Run& run, const std::string*) {
    CandidateFile* candidate = run.selection.find_candidate(run.header.full_name);
    if (candidate != nullptr && replaces(run, candidate->time)) {
        freeze_candidate(run, *candidate, ahead_.get());
        return 1;
    }
    if (candidate != nullptr) run.progress.count_item();
    return keep_member(run);
}

unsigned UpdateMembers::after_members(Run& run) {
    if (ahead_ != nullptr && run.settings.sw(Switch::c) == 0)
        for (const CandidateFile& candidate : run.selection.candidates())
            if (!candidate.done) freeze_ahead(run, *ahead_, candidate);
    unsigned added = 0;
    for (const CandidateFile& candidate : run.selection.candidates()) {
        if (candidate.done) continue;
        freeze_candidate(run, candidate, ahead_.get());
        ++added;
    }
    ahead_.reset();
    return added;
}

void UpdateMembers::after_archive_complete(Run& run) {
    if (run.settings.command != 'M') return;
    for (const CandidateFile& candidate : run.selection.candidates()) delete_file(candidate.disk_path);
}

unsigned FreshenMembers::member(Run& run, const std::string* match) {
    if (match == nullptr) return keep_member(run);
    std::string base = *match;
    const std::string& stored = run.header.full_name;
    if (!stored.empty() && stored[0] == '/') base = base.size() >= 2 && base[1] == ':' ? base.substr(0, 2) : "";
    std::string path = disk_path_of(base, stored, run.settings.sw(Switch::i) == 0);
    auto entry = stat_entry(path);
    bool any_attributes = run.settings.sw(Switch::a) != 0;
    if (!entry || (entry->attribute & attr::directory) != 0 ||
        ((entry->attribute & (attr::hidden | attr::system)) != 0 && !any_attributes))
        return keep_member(run);
    if ((entry->attribute & attr::system) != 0) {
        run.progress.skip_item(msg::not_regular_file, stored, run.header.name());
        return keep_member(run);
    }
    if (!replaces(run, dos_resolution(entry->mtime, run.zone))) return keep_member(run);
    std::string stored_name = stored;
    freeze_file(run, path, stored_name);
    return 1;
}

}  // namespace zok
