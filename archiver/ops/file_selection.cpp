/*
 * Matches the command line's patterns against archive members and against the disk, and keeps a
 * count for each pattern. For members, the earliest pattern that fits wins and supplies the base
 * directory. For the disk, collect_files turns each pattern into a search path, search walks the
 * directories, and add_candidate records each file under its stored name, by which members later
 * find it again. exclude has to come before collect_files to have an effect, and
 * report_unmatched_patterns after the matching or collecting, since it only reads the counts.
 */
#include "ops/file_selection.h"

#include <climits>
#include <filesystem>

#include "base/console.h"
#include "base/fatal.h"
#include "base/messages.h"
#include "base/progress.h"
#include "format/member_names.h"
#include "ops/wildcard.h"
#include "system/files.h"

namespace zok {
namespace {

bool wildcard_filter(const std::string& pattern, const std::string& name, bool ignore_case) {
    return selects_fully(pattern, name, ignore_case);
}

// "a/x.c" and "./a/x.c" are one file; "../a/x.c" is another.
bool same_disk_file(const std::string& a, const std::string& b) {
    // Normalising works on the text alone: two paths that reach one file through a link still
    // count as different.
    return a == b || std::filesystem::path(a).lexically_normal() == std::filesystem::path(b).lexically_normal();
}

}  // namespace

// The pointer leads into the settings' pattern list, so it stays good only while that list is
// unchanged.
const std::string* FileSelection::match_member_name(const MemberHeader& header) {
    const NamePattern* p = selecting_pattern(header);
    if (p == nullptr) return nullptr;
    ++match_count_of(*p);
    return &p->base_directory;
}

const std::string* FileSelection::selects_member(const MemberHeader& header) const {
    const NamePattern* p = selecting_pattern(header);
    return p == nullptr ? nullptr : &p->base_directory;
}

// The counts are empty until something is first counted, so a place beyond their end means zero,
// not an error.
std::uint64_t FileSelection::match_count(std::size_t pattern) const {
    return pattern < match_counts_.size() ? match_counts_[pattern] : 0;
}

// The index comes from the pattern's address, so the argument has to be an element of
// settings_.patterns itself; a copy would give a meaningless index.
std::uint64_t& FileSelection::match_count_of(const NamePattern& pattern) {
    auto index = static_cast<std::size_t>(&pattern - settings_.patterns.data());
    if (match_counts_.size() <= index) match_counts_.resize(settings_.patterns.size());
    return match_counts_[index];
}

bool FileSelection::selects(const NamePattern& p, std::string_view full_name, std::size_t name_part) const {
    std::string_view pattern = p.pattern;
    std::string_view file_name = full_name.substr(name_part);
    switch (settings_.sw(Switch::r)) {
    case 2: {
        // The match may end early, but only at a component's end: "src" selects "src" and
        // "src/a.c", not "srcs/a.c".
        auto end = match_wildcard(pattern, full_name, ignore_case());
        return end && (*end == full_name.size() || full_name[*end] == '/');
    }
    case 1:
        return match_wildcard(pattern.substr(0, p.name_part), full_name, ignore_case()).has_value() &&
               selects_fully(pattern.substr(p.name_part), file_name, ignore_case());
    default:
        // A pattern without a directory is held against the file name alone unless switch p is
        // set: "x.c" then selects "lib/x.c" too.
        return p.name_part == 0 && settings_.sw(Switch::p) == 0 ? selects_fully(pattern, file_name, ignore_case())
                                                                : selects_fully(pattern, full_name, ignore_case());
    }
}

// Finds the lowest index among the patterns that fit, so the order on the command line decides.
// `exact_` only narrows the choice; selects has the last word on each pattern it offers.
const NamePattern* FileSelection::selecting_pattern(std::string_view full_name, std::size_t name_part) const {
    const std::vector<NamePattern>& patterns = settings_.patterns;
    std::size_t first = patterns.size();
    for (std::size_t i : exact_.may_select(full_name, name_part))
        if (i < first && selects(patterns[i], full_name, name_part)) first = i;
    for (std::size_t i : exact_.with_wildcards()) {
        // The wildcard patterns are taken in rising order, so none from here on can come before
        // the one already found.
        if (i >= first) break;
        if (selects(patterns[i], full_name, name_part)) first = i;
    }
    return first < patterns.size() ? &patterns[first] : nullptr;
}

const NamePattern* FileSelection::selecting_pattern(const MemberHeader& header) const {
    const NamePattern* by_name = selecting_pattern(header.full_name, header.name_part);
    if (header.dos_name.empty()) return by_name;
    const NamePattern* by_bytes = selecting_pattern(header.dos_name, name_part_of(header.dos_name));
    // Both pointers lead into the same vector, so the lower address is the earlier pattern. When
    // by_name is null, by_bytes is returned even if it is null too.
    if (by_name == nullptr || (by_bytes != nullptr && by_bytes < by_name)) return by_bytes;
    return by_name;
}

// Builds one search path for each pattern and notes where the stored name begins in it: base
// "src/" with pattern "a.c" gives "src/a.c" and stored_start 4. An absolute pattern ignores the
// base and is stored from its start.
void FileSelection::collect_files() {
    for (const NamePattern& p : settings_.patterns) {
        std::string path;
        std::size_t stored_start;
        if (p.pattern.empty() || p.pattern[0] != '/') {
            path = p.base_directory + p.pattern;
            stored_start = p.base_directory.size();
        } else {
            path = p.pattern;
            stored_start = 0;
        }
        // Everything from the first "+" on gives way to a wildcard: "src/ab+c" becomes
        // "src/ab*.*".
        if (std::size_t plus = path.find('+'); plus != std::string::npos) path = path.substr(0, plus) + "*.*";
        std::string file_pattern;
        std::size_t name_at = name_part_of(path);
        switch (settings_.sw(Switch::r)) {
        case 1:
            file_pattern = path.substr(name_at);
            path = path.substr(0, name_at) + "*.*";
            break;
        case 2:
            if (name_at < path.size() && path[name_at] == '.') path += "/*.*";
            break;
        default:
            break;
        }
        bool named = p.pattern.substr(p.name_part).find_first_of("*?+") == std::string::npos;
        match_count_of(p) = search(path, file_pattern, stored_start, named);
    }
}

// Returns how many entries were met, those below subdirectories included. Files reported as
// skipped count too, and so do files that add_candidate passes over, so the count may exceed the
// number of candidates.
std::uint64_t FileSelection::search(std::string& path, const std::string& file_pattern, std::size_t stored_start,
                                    bool named) {
    std::uint64_t found = 0;
    std::string directory = directory_part(path);
    bool any_attributes = settings_.sw(Switch::a) != 0;
    std::vector<UnreadableEntry> unreadable;
    std::vector<DirEntry> entries = find_entries(path, wildcard_filter, ignore_case(), &unreadable);
    // Met and reported, so that the name is not unmatched; the search goes on.
    for (const UnreadableEntry& u : unreadable) {
        std::string_view name = std::string_view(u.path).substr(name_part_of(u.path));
        if (name.starts_with('.') && !any_attributes) continue;
        // The limit keeps substr from throwing when the unreadable path is shorter than
        // stored_start.
        std::string_view shown = std::string_view(u.path).substr(std::min(stored_start, u.path.size()));
        if (shown.empty()) shown = u.path;
        progress_.skip_item({Skip::cannot_read, u.error}, shown, name.empty() ? shown : name);
        ++found;
    }
    for (const DirEntry& e : entries) {
        if ((e.attribute & (attr::hidden | attr::system)) != 0 && !any_attributes) continue;
        if ((e.attribute & attr::directory) != 0) {
            // A link to a directory is not followed: no cycles.
            if (settings_.sw(Switch::r) == 0 || e.name[0] == '.' || e.is_link_to_directory) continue;
            std::string inner = directory + e.name + "/*.*";
            if (inner.size() >= PATH_MAX) fatal_error(Failure::path_too_long, inner);
            // `named` is false below, as these files were met on the way and not typed.
            found += search(inner, file_pattern, stored_start, false);
            continue;
        }
        // Stands after the directory branch, so a directory is searched even when its own name
        // does not fit the file pattern.
        if (!file_pattern.empty() && !selects_fully(file_pattern, e.name, ignore_case())) continue;
        if (excluded_ && e.identity == *excluded_) continue;
        // Only reached with switch a, as system entries were passed over above without it.
        if ((e.attribute & attr::system) != 0) {
            std::string full = directory + e.name;
            std::string_view shown =
                settings_.sw(Switch::x) != 0 ? std::string_view(full).substr(stored_start) : e.name;
            progress_.skip_item(named ? Skip::not_regular_file : Skip::not_regular_met, shown, e.name);
            ++found;  // met and reported: the name is not unmatched
            continue;
        }
        add_candidate(directory, stored_start, e);
        ++found;
    }
    return found;
}

// Builds the stored name and files the candidate under it. For directory "src/lib/", stored_start
// 4 and file "x.c", switches x and i give "lib/x.c"; x alone gives "LIB/x.c"; without x it is
// "x.c".
void FileSelection::add_candidate(const std::string& directory, std::size_t stored_start, const DirEntry& entry) {
    const std::string& name = entry.name;
    // The archiver's own temporary files, this run's or another's, are never collected.
    if (name.starts_with(temporary_prefix)) return;
    CandidateFile c;
    c.disk_path = directory + name;
    std::string full_path = (settings_.sw(Switch::i) != 0 ? directory : upper_cased(directory)) + name;
    c.stored_start = settings_.sw(Switch::x) != 0 ? stored_start : directory.size();
    std::string_view as_found = std::string_view(full_path).substr(c.stored_start);
    std::string stored = relative_stored_name(as_found);
    if (stored != as_found && !climbing_noticed_) {
        print_message("%s", msg::stored_names_made_relative);
        climbing_noticed_ = true;
    }
    // The part before stored_start is kept as it was, so the offset stays right even when
    // components were dropped behind it.
    c.full_path = full_path.substr(0, c.stored_start) + stored;
    // Counted from the end, because dropped components may have shortened the path.
    c.name_part = c.full_path.size() - name.size();
    c.time = entry.mtime;
    c.collected = entry.version();
    // The size before the push below is the new candidate's index. try_emplace leaves an earlier
    // entry alone, so `at` then leads to the file that took the name first.
    auto [at, added] = by_stored_name_.try_emplace(std::string(c.stored_name()), candidates_.size());
    if (!added) {
        // The same file met twice, or two files that the dropped components made namesakes.
        if (same_disk_file(candidates_[at->second].disk_path, c.disk_path)) return;
        fatal_error(Failure::same_names, std::string(c.stored_name()));
    }
    candidates_.push_back(std::move(c));
    progress_.count_candidate();
}

// The stored bytes are tried before the shown name, so they win when both would lead to a
// candidate.
std::optional<std::size_t> FileSelection::candidate_place(const MemberHeader& header) const {
    for (const std::string* stored : {&header.dos_name, &header.full_name}) {
        if (stored->empty()) continue;
        if (auto at = by_stored_name_.find(*stored); at != by_stored_name_.end()) return at->second;
    }
    return std::nullopt;
}

const CandidateFile* FileSelection::candidate_named(const MemberHeader& header) const {
    std::optional<std::size_t> place = candidate_place(header);
    return place ? &candidates_[*place] : nullptr;
}

// The pointer leads into a vector and does not outlive the next added candidate.
CandidateFile* FileSelection::find_candidate(const MemberHeader& header) {
    std::optional<std::size_t> place = candidate_place(header);
    if (!place) return nullptr;
    candidates_[*place].done = true;
    return &candidates_[*place];
}

// Fatal also when there are no patterns at all, since the total is then zero.
bool FileSelection::report_unmatched_patterns() const {
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < settings_.patterns.size(); ++i) total += match_count(i);
    if (total == 0) fatal_error(Failure::no_file_found);
    bool first = true;
    for (std::size_t i = 0; i < settings_.patterns.size(); ++i) {
        if (match_count(i) != 0) continue;
        if (first) print_message("\n");
        first = false;
        print_message("%s : '%s'\n", msg::cant_find_file, ScreenName(settings_.patterns[i].pattern));
    }
    return !first;
}

}  // namespace zok
