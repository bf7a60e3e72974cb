#pragma once
#include "ops/member_operations.h"

namespace zok {

// D: drops the selected members, copies the others.
class DeleteMembers : public MemberOperations {
public:
    unsigned member(Run& run, const std::string* match) override;
};

}  // namespace zok
