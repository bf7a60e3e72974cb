#pragma once

#include "../sequence/install_system.h"

namespace inskit {

// The installer's files on the real disk; the rest of the system comes from below.
class DiskSystem : public InstallerSystem {
public:
    bool FileExists(const std::string& path) const override;
    bool FileReady(const std::string& path) const override;
    bool MakeDirectories(const std::string& path) override;
    void CopyFile(const std::string& from, const std::string& to) override;
    void DeleteQuietly(const std::string& path) override;
    std::vector<std::string> ArchivesIn(const std::string& dir, std::string_view extension) const override;
};

}  // namespace inskit
