#pragma once
#include <optional>

#include "base/settings.h"
#include "base/skip.h"
#include "format/member_header.h"
#include "format/time_stamp.h"
#include "system/directory_handle.h"

namespace zok {

// write: create or replace the target; skip: leave the member; rename: write under the next
// free numbered extension; ask: the overwrite question decides.
enum class TargetAction { write, skip, rename, ask };

struct TargetDecision {
    TargetAction action = TargetAction::write;
    std::optional<Skip> skip;       // the Skipped line; none for a skip the user chose
    bool clear_attributes = false;  // the entry loses its read-only, hidden and system bits first
};

// What becomes of a member whose target name holds `existing`, as the switches and the time
// stamps say. Decides only: it asks nothing and changes nothing. `overwrite_answer` is the
// reply to the question once it has been asked.
TargetDecision decide_target(const EntryInfo& existing, const MemberHeader& header, const Settings& settings,
                             const TimeZone& zone, std::optional<bool> overwrite_answer = std::nullopt);

}  // namespace zok
