#pragma once
#include <memory>

#include "ops/freeze_ahead.h"
#include "ops/member_operations.h"

namespace zok {

// U and M (A runs as U with switch c): replace members by newer files, append new files;
// M deletes the collected files once the archive is complete.
class UpdateMembers : public MemberOperations {
public:
    void before_members(Run& run) override;
    unsigned member(Run& run, const std::string* match) override;
    unsigned after_members(Run& run) override;
    void after_archive_complete(Run& run) override;

private:
    std::unique_ptr<FreezeAhead> ahead_;
};

// F: replace selected members whose file on disk is newer; add nothing.
class FreshenMembers : public MemberOperations {
public:
    void before_members(Run& run) override;
    unsigned member(Run& run, const std::string* match) override;
    unsigned after_members(Run& run) override;

private:
    std::unique_ptr<FreezeAhead> ahead_;
};

}  // namespace zok
