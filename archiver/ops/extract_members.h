#pragma once
#include <memory>
#include <string>

#include "ops/decode_ahead.h"
#include "ops/member_operations.h"

namespace zok {

// E, P and T: each selected member is extracted, printed or tested.
class ExtractMembers : public MemberOperations {
public:
    void before_members(Run& run) override;
    unsigned member(Run& run, const std::string* match) override;
    bool archive_is_authentic(Run& run) override;

private:
    std::unique_ptr<DecodeAhead> ahead_;
};

// A member restored by `ahead` comes from there; trouble on the way ends `ahead`.
void extract_member(Run& run, const std::string& base_directory, std::unique_ptr<DecodeAhead>& ahead);

}  // namespace zok
