#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/settings.h"
#include "format/member_header.h"
#include "ops/exact_patterns.h"
#include "system/files.h"

namespace zok {

class ProgressState;

// A disk file collected for adding.
struct CandidateFile {
    std::string full_path;         // directory upper-cased unless switch i, then the name;
                                   // the stored part without leading "/", "." or ".."
    std::string disk_path;         // the same path as it is on disk
    std::size_t stored_start = 0;  // where the member name begins in full_path
    std::size_t name_part = 0;
    std::int64_t time = 0;
    FileVersion collected;
    bool done = false;
    bool left_out = false;  // no member made of it (a Skipped line said why): M must not delete it

    std::string_view stored_name() const { return std::string_view(full_path).substr(stored_start); }
};

// Which members and which disk files the command line's names select.
class FileSelection {
public:
    FileSelection(const Settings& settings, ProgressState& progress)
        : settings_(settings), progress_(progress),
          exact_(settings.patterns, settings.sw(Switch::r), settings.sw(Switch::p) != 0, settings.sw(Switch::i) == 0) {}

    // The base directory of the first pattern that selects the member, by its name or by its
    // stored bytes when they were read as a DOS name; null when none does.
    const std::string* match_member_name(const MemberHeader& header);
    // The same without counting the match.
    const std::string* selects_member(const MemberHeader& header) const;

    void collect_files();
    // The archive being updated keeps its name now, so it must not be collected into itself.
    void exclude(const FileIdentity& file) { excluded_ = file; }
    void add_candidate(const std::string& directory, std::size_t stored_start, const DirEntry& entry);
    // The candidate stored under the member's stored bytes (or, for a name written under DOS,
    // under its name as shown), marked done; null when there is none.
    CandidateFile* find_candidate(const MemberHeader& header);
    // The same without marking it.
    const CandidateFile* candidate_named(const MemberHeader& header) const;
    // Members or files the pattern at this place of the settings selected.
    std::uint64_t match_count(std::size_t pattern) const;
    // Names the patterns that selected nothing (fatal when none selected anything); true
    // when there was one.
    bool report_unmatched_patterns() const;

    std::vector<CandidateFile>& candidates() { return candidates_; }

private:
    // `named`: the name part was typed without wildcards, so what it finds was asked for.
    std::uint64_t search(std::string& path, const std::string& file_pattern, std::size_t stored_start, bool named);
    bool ignore_case() const { return settings_.sw(Switch::i) == 0; }
    const NamePattern* selecting_pattern(std::string_view full_name, std::size_t name_part) const;
    const NamePattern* selecting_pattern(const MemberHeader& header) const;
    bool selects(const NamePattern& p, std::string_view full_name, std::size_t name_part) const;
    std::optional<std::size_t> candidate_place(const MemberHeader& header) const;
    std::uint64_t& match_count_of(const NamePattern& pattern);

    const Settings& settings_;
    ProgressState& progress_;
    std::vector<CandidateFile> candidates_;
    std::optional<FileIdentity> excluded_;
    // Position in candidates_ by stored name, so that each look-up is one step.
    std::unordered_map<std::string, std::size_t> by_stored_name_;
    const ExactPatterns exact_;
    std::vector<std::uint64_t> match_counts_;  // by pattern, grown when first counted
    bool climbing_noticed_ = false;            // the notice on dropped name components is given once
};

}  // namespace zok
