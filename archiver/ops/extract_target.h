#pragma once
#include <memory>
#include <optional>
#include <string>

#include "base/settings.h"
#include "base/skip.h"
#include "format/member_header.h"
#include "system/directory_handle.h"

namespace zok {

// What a member extracted beneath a base directory becomes, as its header and the switches
// say: a file, the directories of a directory entry (with switch x), or nothing, with the
// reason for a Skipped line when one says why.
struct MemberTarget {
    enum class Kind { file, directories, nothing };
    Kind kind = Kind::nothing;
    std::string name;          // beneath the base: "a/b/file", or "a/b/" for directories
    std::optional<Skip> skip;  // why nothing
};

// The one place that turns a member's stored name into its target; it never leads outside
// `base`.
MemberTarget member_target(const MemberHeader& header, const Settings& settings, const std::string& base);

// Where an extracted file goes: a name in a directory reached beneath the base directory.
struct TargetPlace {
    std::shared_ptr<DirectoryHandle> directory;
    std::string name;   // one component
    std::string shown;  // the whole target path, as lines and questions show it
};

// What the walk to a target met: its place, or what stopped it.
struct TargetWalk {
    enum class Met { place, missing_directory, refused_name, link, file };
    Met met = Met::place;
    std::optional<TargetPlace> place;  // when it met the place
    int error = 0;                     // the errno of a refused name
};

// Walks to the directory of `name` ("a/b/file", or "a/b/" for the directories alone)
// beneath `base`, making what is missing when `make_missing` is set, else stopping at the
// first missing directory. It asks nothing and prints nothing; a directory that cannot be
// made ends the run. The base directory is taken as the user named it, links and all;
// beneath it no link is followed: a link, a file or a name the file system refuses on the
// way stops the walk.
TargetWalk walk_to_target(const std::string& base, const std::string& name, bool make_missing);

// The place of the file `name` beneath `base` when its directory is all there and holds
// nothing of that name, without a question or a line; nothing otherwise.
std::optional<TargetPlace> free_place_of(const std::string& base, const std::string& name);

// Gives the target the first free numbered extension (".000" to ".999"); false when all are taken.
bool find_free_extension(TargetPlace& place);

}  // namespace zok
