/*
 * Decides where an extracted member may land and reaches that place through directory handles.
 * member_target works from the header and the switches, and the name it gives has the form that
 * walk_to_target and free_place_of take together with the same base. Both of these end in a
 * TargetPlace, which holds the last directory open, so that later steps deal with a single name
 * inside it. find_free_extension changes such a place when its name is occupied. A base that is
 * not empty has to end in "/", since base and name are simply joined.
 */
#include "ops/extract_target.h"

#include <cerrno>
#include <climits>
#include <cstdio>

#include "base/fatal.h"
#include "format/member_names.h"
#include "ops/wildcard.h"
#include "system/files.h"

namespace zok {
namespace {

// The base directory's levels, as the user named them (links are followed there). False at
// the first that is missing unless missing ones are made.
bool base_directories_there(const std::string& base, bool make_missing) {
    // Only what stands before a slash is checked: "/srv/out/" gives the prefixes "/srv" and
    // "/srv/out", and the root itself is passed over.
    std::size_t start = base.starts_with('/') ? 1 : 0;
    std::size_t component_start = start;
    for (std::size_t slash = base.find('/', start); slash != std::string::npos; slash = base.find('/', slash + 1)) {
        std::string_view component = std::string_view(base).substr(component_start, slash - component_start);
        component_start = slash + 1;
        if (component.empty() || component == "." || component == "..") continue;
        std::string prefix = base.substr(0, slash);
        auto entry = stat_entry(prefix);
        // A file where a directory should be is fatal even when nothing is to be made; only a
        // missing entry gives the quiet false.
        if (entry && (entry->attribute & attr::directory) == 0) fatal_error(Failure::failed_making_directory, prefix);
        if (entry) continue;
        if (!make_missing) return false;
        if (!make_directory(prefix)) fatal_error(Failure::failed_making_directory, prefix);
    }
    return true;
}

TargetWalk stopped_at(TargetWalk::Met met, int error = 0) { return {met, std::nullopt, error}; }

}  // namespace

// Each round opens one component relative to the directory before it. "a/b/file" opens "a", then
// "b", and leaves `start` at 4, so the place is named "file"; "a/b/" leaves an empty name.
TargetWalk walk_to_target(const std::string& base, const std::string& name, bool make_missing) {
    if (!base_directories_there(base, make_missing)) return stopped_at(TargetWalk::Met::missing_directory);
    std::shared_ptr<DirectoryHandle> directory = DirectoryHandle::open(base);
    if (directory == nullptr) fatal_error(Failure::failed_making_directory, base);
    std::size_t start = 0;
    for (std::size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', start)) {
        std::string component = name.substr(start, slash - start);
        start = slash + 1;
        Beneath how = Beneath::found;
        std::shared_ptr<DirectoryHandle> next = directory->open_beneath(component, how);
        if (how == Beneath::missing) {
            if (!make_missing) return stopped_at(TargetWalk::Met::missing_directory);
            // Another run may make it at the same moment: what counts is that it is there.
            if (!directory->make_directory(component)) {
                // Saved at once, as the look-up below may change errno.
                const int error = errno;
                if (refuses_name(error)) return stopped_at(TargetWalk::Met::refused_name, error);
                if (directory->look_up(component).kind != EntryKind::directory)
                    fatal_error(Failure::failed_making_directory, base + name.substr(0, slash));
            }
            // The second opening goes through the same tests as a directory found at once, whoever
            // made it.
            next = directory->open_beneath(component, how);
        }
        if (how == Beneath::link) return stopped_at(TargetWalk::Met::link);
        // A null handle for any reason other than a link counts as a file in the way.
        if (next == nullptr) return stopped_at(TargetWalk::Met::file);
        directory = std::move(next);
    }
    return {TargetWalk::Met::place, TargetPlace{std::move(directory), name.substr(start), base + name}, 0};
}

MemberTarget member_target(const MemberHeader& header, const Settings& settings, const std::string& base) {
    const std::string& stored = header.full_name;
    if ((header.attribute & (attr::hidden | attr::system)) != 0 && settings.sw(Switch::a) == 0)
        return {MemberTarget::Kind::nothing, {}, Skip::special_attribute};
    // Long names are kept.
    std::string safe_name = extraction_name(stored);
    std::string name = settings.sw(Switch::x) != 0 ? safe_name : safe_name.substr(name_part_of(safe_name));
    // PATH_MAX counts the closing null byte, so a path of exactly that many characters is already
    // too long.
    if ((base + name).size() >= PATH_MAX) return {MemberTarget::Kind::nothing, {}, Skip::path_too_long};
    // A name ending in "/" stands for a directory: X makes it, E has nothing to write.
    if (stored.ends_with('/') && !safe_name.empty()) {
        // The default target is `nothing` without a skip reason, so E passes over directory
        // entries with no Skipped line to print.
        if (settings.sw(Switch::x) == 0) return {};
        return {MemberTarget::Kind::directories, std::move(name), std::nullopt};
    }
    // Also takes a stored name ending in "/" of which extraction_name left nothing, as the branch
    // above wants a name that is left.
    if (name.empty()) return {MemberTarget::Kind::nothing, {}, Skip::empty_name};
    return {MemberTarget::Kind::file, std::move(name), std::nullopt};
}

// Unlike walk_to_target, it hands over the whole directory part in one call, and an obstacle gives
// nothing without telling which it was.
std::optional<TargetPlace> free_place_of(const std::string& base, const std::string& name) {
    std::shared_ptr<DirectoryHandle> directory = DirectoryHandle::open(base);
    std::size_t slash = name.rfind('/');
    if (directory != nullptr && slash != std::string::npos) {
        Beneath how = Beneath::found;
        directory = directory->open_beneath(std::string_view(name).substr(0, slash), how);
    }
    if (directory == nullptr) return std::nullopt;
    // Without a slash in the name, `slash` is npos and npos + 1 wraps to 0, so the leaf is the
    // whole name.
    std::string leaf = name.substr(slash + 1);
    // A refused look-up does not show that the name is free, so it counts as occupied.
    if (EntryInfo there = directory->look_up(leaf); there.kind != EntryKind::missing || there.refused != 0)
        return std::nullopt;
    return TargetPlace{std::move(directory), std::move(leaf), base + name};
}

// The number replaces everything from the last dot on, or is appended when there is no dot:
// "a.txt" becomes "a.000" and "README" becomes "README.000". The place stays as it was when false
// is returned.
bool find_free_extension(TargetPlace& place) {
    std::size_t dot = place.name.rfind('.');
    std::size_t at = dot != std::string::npos ? dot : place.name.size();
    // `shown` ends with `name`, so the cut is counted from its end: for "out/a.txt" and "a.txt", 9
    // - (5 - 1) = 5 keeps "out/a".
    std::size_t shown_at = place.shown.size() - (place.name.size() - at);
    for (int n = 0; n < 1000; ++n) {
        char extension[16];  // room for any int, though n stays below 1000
        std::snprintf(extension, sizeof extension, ".%03d", n);
        std::string candidate = place.name.substr(0, at) + extension;
        if (place.directory->look_up(candidate).kind == EntryKind::missing) {
            place.name = candidate;
            place.shown = place.shown.substr(0, shown_at) + extension;
            return true;
        }
    }
    return false;
}

}  // namespace zok
