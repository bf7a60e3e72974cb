#pragma once

#include <cstdint>
#include <string>

namespace inskit {

// What Windows gave the installation sequence besides dialogs and program starts.
class InstallerSystem {
public:
    virtual ~InstallerSystem() = default;
    virtual std::string WindowsDirectory() const = 0;
    virtual std::string ModuleFileName() const = 0;
    // Major version in the low byte, minor version in the byte above it.
    virtual std::uint16_t GetVersion() const = 0;
    // Lets the other work of the desktop run for a moment.
    virtual void Yield() = 0;
    virtual void MessageBeep() = 0;
    virtual void SetWaitCursor() = 0;
    virtual void RestoreCursor() = 0;
    virtual void FocusMainWindow() = 0;
};

}  // namespace inskit
