#pragma once

#include "program_groups.h"

#include <desktop/message_box.h>
#include <map>
#include <string>
#include <vector>

namespace inskit {

// Program groups as submenus of the freedesktop menu, written for the user as
// freedesktop menus read them: the entries in the data directory's
// "applications" and "desktop-directories", the submenu in the config
// directory's "menus/applications-merged", the icons in the user's "hicolor"
// theme. Files are named after group and title, so installing again replaces
// them. A file that cannot be written is reported in a box.
class FreedesktopMenu final : public ProgramGroups {
public:
    explicit FreedesktopMenu(desktop::MessageBoxes& boxes) : boxes_(boxes) {}

    bool CreateGroup(const std::string& name) override;
    bool ShowGroup(const std::string& name) override;
    bool AddItem(const std::string& group, const std::string& commandLine, const std::string& title) override;

private:
    bool Write(const std::string& path, const std::string& text);

    desktop::MessageBoxes& boxes_;
    // The entries of each group created in this conversation.
    std::map<std::string, std::vector<std::string>> groups_;
};

}  // namespace inskit
