#pragma once
#include <cstdint>
#include <string>

namespace zok {

struct Run;

// What a command does before, for each member of, and after the member loop of one archive.
// Each step returns the number of changes it made to the new archive.
class MemberOperations {
public:
    virtual ~MemberOperations() = default;
    virtual void before_members(Run&) {}
    virtual unsigned member(Run& run, const std::string* match) = 0;
    virtual unsigned after_members(Run&) { return 0; }
    // After a test: the archive carries a valid distribution trailer (the line was printed).
    virtual bool archive_is_authentic(Run&) { return false; }
    // Runs once the archive file holds its final content.
    virtual void after_archive_complete(Run&) {}
};

}  // namespace zok
