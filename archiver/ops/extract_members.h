#pragma once
#include <memory>
#include <string>

#include "ops/decode_ahead.h"
#include "ops/member_operations.h"

namespace zok {

enum class TargetAction { write, skip, rename };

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
// Makes the directories of the target's path, asking first unless switch m is set; false
// when the user declines.
bool make_target_directories(Run& run, const std::string& target);
TargetAction prepare_target(Run& run, const std::string& target);
bool find_free_extension(std::string& target);

}  // namespace zok
