#pragma once
#include <memory>

#include "ops/member_operations.h"

namespace zok {

// The member operations of `command`.
std::unique_ptr<MemberOperations> make_member_operations(char command);

}  // namespace zok
