#pragma once

#include <string>

namespace inskit {

// What Program Manager keeps: groups holding program items.
class ProgramGroups {
public:
    virtual ~ProgramGroups() = default;
    virtual bool CreateGroup(const std::string& name) = 0;
    virtual bool ShowGroup(const std::string& name) = 0;
    virtual bool AddItem(const std::string& group, const std::string& commandLine, const std::string& title) = 0;
};

}  // namespace inskit
