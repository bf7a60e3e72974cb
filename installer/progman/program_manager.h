#pragma once

#include "freedesktop_menu.h"
#include "progman_server.h"

#include <memory>

namespace inskit {

// Program Manager in our stand-in: the DDE server over the freedesktop menu,
// present only where xdg-desktop-menu is.
class ProgramManager {
public:
    static std::unique_ptr<ProgramManager> StartIfAvailable(WindowSystem& windows);
    ProgramManager(WindowSystem& windows, std::string tool) : menu_(std::move(tool)), server_(windows, menu_) {}

private:
    FreedesktopMenu menu_;
    ProgmanServer server_;
};

inline std::unique_ptr<ProgramManager> ProgramManager::StartIfAvailable(WindowSystem& windows) {
    std::string tool = FreedesktopMenu::FindTool();
    if (tool.empty()) return nullptr;
    return std::make_unique<ProgramManager>(windows, std::move(tool));
}

}  // namespace inskit
