#pragma once

#include "program_groups.h"

#include <set>
#include <string>

namespace inskit {

// Program groups as submenus of the freedesktop menu, installed for the user by
// xdg-desktop-menu, with their icons in the user's icon theme (xdg-icon-resource).
// Files are named after group and title, so installing again replaces them.
class FreedesktopMenu final : public ProgramGroups {
public:
    // The tool found through PATH, or nothing.
    static std::string FindTool();
    explicit FreedesktopMenu(std::string tool);

    bool CreateGroup(const std::string& name) override;
    bool ShowGroup(const std::string& name) override;
    bool AddItem(const std::string& group, const std::string& commandLine, const std::string& title) override;

private:
    void InstallIcon(const std::string& image, int size, const std::string& name) const;

    std::string tool_;
    std::string iconTool_;
    std::set<std::string> groups_;
};

}  // namespace inskit
