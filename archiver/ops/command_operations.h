#pragma once
#include <memory>

#include "ops/member_operations.h"

namespace zok {

// The member operations of the run's command.
std::unique_ptr<MemberOperations> make_member_operations(Run& run);

}  // namespace zok
