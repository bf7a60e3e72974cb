/*
 * Runs through the checks in a fixed order, the first that applies deciding: age and switch m,
 * then the read-only bit, then a directory in the way.
 */
#include "ops/target_decision.h"

#include "format/file_time.h"
#include "system/files.h"

namespace zok {

TargetDecision decide_target(const EntryInfo& existing, const MemberHeader& header, const Settings& settings,
                             const TimeZone& zone, std::optional<bool> overwrite_answer) {
    if (existing.kind == EntryKind::missing) return {};
    // A link holds nothing of its own that could be newer: it is replaced by the member.
    bool newer_exists = settings.sw(Switch::c) == 0 && existing.kind != EntryKind::link &&
                        header_time(existing.mtime, header.level, zone) >= header.time;
    // With 2 the existing entry is kept, so its age and attributes do not matter.
    switch (settings.sw(Switch::m)) {
    case 2:
        return {TargetAction::rename, std::nullopt, false};
    case 1:
        // Equal times count as newer here, so the member is skipped.
        if (newer_exists) return {TargetAction::skip, Skip::newer_exists, false};
        break;
    default:
        if (newer_exists) return {TargetAction::skip, Skip::newer_exists, false};
        if (!overwrite_answer) return {TargetAction::ask, std::nullopt, false};
        if (!*overwrite_answer) return {TargetAction::skip, std::nullopt, false};
    }
    // Without switch a, a read-only entry gives way only to a member with exactly the same
    // attributes.
    if ((existing.attribute & attr::read_only) != 0 && existing.attribute != header.attribute &&
        settings.sw(Switch::a) == 0)
        return {TargetAction::skip, Skip::read_only, false};
    if (existing.kind == EntryKind::directory) return {TargetAction::skip, Skip::directory_exists, false};
    bool in_the_way = (existing.attribute & (attr::read_only | attr::hidden | attr::system)) != 0;
    // The caller has to clear these bits before it writes.
    return {TargetAction::write, std::nullopt, in_the_way};
}

}  // namespace zok
