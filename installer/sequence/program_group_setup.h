#pragma once

#include <string>

namespace inskit {

// The sequence's view of the conversation with Program Manager that creates the
// package's program group.
class ProgramGroupSetup {
public:
    virtual ~ProgramGroupSetup() = default;
    virtual void InitiateProgman() = 0;
    virtual void CreateProgramGroup(const std::string& dir) = 0;
};

}  // namespace inskit
