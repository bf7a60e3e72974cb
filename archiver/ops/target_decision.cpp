#include "ops/target_decision.h"

#include "base/messages.h"
#include "format/file_time.h"
#include "system/files.h"

namespace zok {

TargetDecision decide_target(const EntryInfo& existing, const MemberHeader& header, const Settings& settings,
                             const TimeZone& zone, std::optional<bool> overwrite_answer) {
    if (existing.kind == EntryKind::missing) return {};
    // A link holds nothing of its own that could be newer: it is replaced by the member.
    bool newer_exists = settings.sw(Switch::c) == 0 && existing.kind != EntryKind::link &&
                        dos_resolution(existing.mtime, zone) >= header.time;
    switch (settings.sw(Switch::m)) {
    case 2:
        return {.action = TargetAction::rename};
    case 1:
        if (newer_exists) return {.action = TargetAction::skip, .skip_reason = msg::newer_exists};
        break;
    default:
        if (newer_exists) return {.action = TargetAction::skip, .skip_reason = msg::newer_exists};
        if (!overwrite_answer) return {.action = TargetAction::ask};
        if (!*overwrite_answer) return {.action = TargetAction::skip};
    }
    if ((existing.attribute & attr::read_only) != 0 && existing.attribute != header.attribute &&
        settings.sw(Switch::a) == 0)
        return {.action = TargetAction::skip, .skip_reason = msg::read_only, .failure = true};
    if (existing.kind == EntryKind::directory)
        return {.action = TargetAction::skip, .skip_reason = msg::directory_exists, .failure = true};
    return {.clear_attributes = (existing.attribute & (attr::read_only | attr::hidden | attr::system)) != 0};
}

}  // namespace zok
