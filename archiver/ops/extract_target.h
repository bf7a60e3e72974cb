#pragma once
#include <memory>
#include <optional>
#include <string>

#include "system/directory_handle.h"

namespace zok {

struct Run;

// Where an extracted file goes: a name in a directory reached beneath the base directory.
struct TargetPlace {
    std::shared_ptr<DirectoryHandle> directory;
    std::string name;   // one component
    std::string shown;  // the whole target path, as lines and questions show it
};

// Reaches the directory of `name` ("a/b/file", or "a/b/" for the directories alone) beneath
// `base`, making what is missing, asking first unless switch m is set. The base directory is
// taken as the user named it, links and all; beneath it no link is followed. Nothing when
// the user declines, or with a Skipped line when a link or a file lies on the way.
std::optional<TargetPlace> reach_target(Run& run, const std::string& base, const std::string& name);

// The directory of `name` beneath `base` when all of it is there, without a question or a
// line; nothing otherwise.
std::shared_ptr<DirectoryHandle> existing_directory_of(const std::string& base, const std::string& name);

// Gives the target the first free numbered extension (".000" to ".999"); false when all are taken.
bool find_free_extension(TargetPlace& place);

}  // namespace zok
