#pragma once
#include <string>

#include "ops/member_operations.h"

namespace zok {

// Header and stub in front of the new archive; the program's name is kept in the backup
// name until `finish_sfx` places it.
void write_sfx_stub(Run& run);

// Copies the current member with a level-0 header; 0 when its method is one the stub cannot
// decode.
unsigned copy_member_to_sfx(Run& run);

// Sets the self-extracting program's path (the base directory followed by its name) as the
// archive and backup name. Declining to overwrite an existing file drops the new one.
void finish_sfx(Run& run, const std::string& base_directory);

// S: the selected members behind the extractor stub, as a DOS program.
class MakeSfx : public MemberOperations {
public:
    void before_members(Run& run) override { write_sfx_stub(run); }
    unsigned member(Run& run, const std::string* match) override;
    unsigned after_members(Run& run) override;

private:
    unsigned copied_ = 0;
};

}  // namespace zok
