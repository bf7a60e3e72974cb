#pragma once

#include "freedesktop_menu.h"
#include "progman_server.h"

namespace inskit {

// Program Manager in our stand-in: the DDE server over the freedesktop menu.
class ProgramManager {
public:
    ProgramManager(WindowSystem& windows, desktop::MessageBoxes& boxes) : menu_(boxes), server_(windows, menu_) {}

private:
    FreedesktopMenu menu_;
    ProgmanServer server_;
};

}  // namespace inskit
