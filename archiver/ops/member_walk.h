#pragma once
#include <functional>

#include "format/member_header.h"

namespace zok {

struct Run;

// Hands every member header of the archive being processed to `visit`, in archive order,
// read through a stream of its own so that the member loop's stays where it is. Damage ends
// the walk quietly: it is the member loop's to report; a break ends the run.
void walk_members(const Run& run, const std::function<void(const MemberHeader&)>& visit);

}  // namespace zok
