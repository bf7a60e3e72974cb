#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

    // The disk, as far as the sequence uses it.
    virtual bool FileExists(const std::string& path) const = 0;
    // There and not empty.
    virtual bool FileReady(const std::string& path) const = 0;
    // With every missing parent; when one cannot be made, those made before it go again.
    virtual bool MakeDirectories(const std::string& path) = 0;
    // Failures are not reported.
    virtual void CopyFile(const std::string& from, const std::string& to) = 0;
    virtual void DeleteQuietly(const std::string& path) = 0;
    // The names in `dir` that the archiver takes for the archive name `dir` +
    // "*" + `extension`: a name without a dot before the extension, which may
    // differ in case; sorted, as the archiver goes through them.
    virtual std::vector<std::string> ArchivesIn(const std::string& dir, std::string_view extension) const = 0;
};

}  // namespace inskit
