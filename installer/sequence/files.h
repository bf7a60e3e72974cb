#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace inskit {

// The installer's directory, with its trailing separator.
std::string InstallerDir(const std::string& moduleFileName);
// The directory part of a name, without a trailing separator unless it is the root;
// stands in for the drive letter and colon in the disk prompts.
std::string DriveOf(const std::string& path);

bool FileExists(const std::string& path);
bool FileReady(const std::string& path);
// With every missing parent; when one cannot be made, those made before it go again.
bool MakeDirectories(const std::string& path);
// Copies `path` to "G_Kal.GK3" beside it; failures are not reported.
void CopyPreset(const std::string& path);
void DeleteQuietly(const std::string& path);
// The names in `dir` that the archiver takes for the archive name `dir` +
// "*" + `extension`: a name without a dot before the extension, which may
// differ in case; sorted, as the archiver goes through them.
std::vector<std::string> ArchivesIn(const std::string& dir, std::string_view extension);

}  // namespace inskit
