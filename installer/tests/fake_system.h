#pragma once

#include "platform/disk_system.h"

#include <functional>
#include <string>
#include <vector>

namespace inskit {

// The Windows directory, the installer's own name and the version as a test sets
// them; the files are real, in the test's scratch directory.
class FakeSystem final : public DiskSystem {
public:
    std::string windowsDirectory;
    std::string moduleFileName;
    std::uint16_t version = 0x0A03;
    std::function<void()> onYield;
    int yields = 0;
    int beeps = 0;
    int waitCursors = 0;
    int focusCalls = 0;
    // Every directory the sequence asked to make, made or not.
    std::vector<std::string> madeDirectories;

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
    bool MakeDirectories(const std::string& path) override {
        madeDirectories.push_back(path);
        return DiskSystem::MakeDirectories(path);
    }
};

}  // namespace inskit
