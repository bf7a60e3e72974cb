/*
 * Stands in for the operating system: tests set the answers beforehand and read the counters
 * afterwards.
 */
#pragma once

#include "sequence/install_system.h"

#include <functional>
#include <string>

namespace inskit {

// The Windows directory, the installer's own name and the version as a test sets them.
class FakeSystem final : public InstallerSystem {
public:
    std::string windowsDirectory;
    std::string moduleFileName;
    // Low byte 3 is the major and high byte 0x0A the minor version, so this is 3.10.
    std::uint16_t version = 0x0A03;
    std::function<void()> onYield;
    int yields = 0;
    int beeps = 0;
    // A balance, not a total: back to 0 when each wait cursor was restored.
    int waitCursors = 0;
    int focusCalls = 0;

    std::string WindowsDirectory() const override { return windowsDirectory; }
    std::string ModuleFileName() const override { return moduleFileName; }
    std::uint16_t GetVersion() const override { return version; }
    void Yield() override {
        ++yields;
        if (onYield) onYield();
    }
    void MessageBeep() override { ++beeps; }
    void SetWaitCursor() override { ++waitCursors; }
    void RestoreCursor() override { --waitCursors; }
    void FocusMainWindow() override { ++focusCalls; }
};

}  // namespace inskit
