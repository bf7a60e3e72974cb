#pragma once
#include <functional>

#include <string>

#include "format/member_header.h"
#include "format/time_stamp.h"

namespace zok {

// Hands every member header of the archive at `archive_path` to `visit`, in archive order,
// read through a stream of its own so that the member loop's stays where it is. Damage ends
// the walk quietly: it is the member loop's to report; a break ends the run.
void walk_members(const std::string& archive_path, const TimeZone& zone,
                  const std::function<void(const MemberHeader&)>& visit);

}  // namespace zok
