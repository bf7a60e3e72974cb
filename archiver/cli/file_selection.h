#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/settings.h"
#include "format/time_stamp.h"

namespace zok {

class ProgressState;

// A disk file collected for adding.
struct CandidateFile {
    std::string full_path;        // directory upper-cased unless switch i, then the name;
                                  // the stored part without leading "/", "." or ".."
    std::string disk_path;        // the same path as it is on disk
    std::size_t stored_start = 0; // where the member name begins in full_path
    std::size_t name_part = 0;
    std::int32_t time = 0;
    bool done = false;

    std::string_view stored_name() const { return std::string_view(full_path).substr(stored_start); }
};

// Which members and which disk files the command line's names select.
class FileSelection {
public:
    FileSelection(Settings& settings, ProgressState& progress, const TimeZone& zone)
        : settings_(settings), progress_(progress), zone_(zone) {}

    // The base directory of the first pattern that selects the member, or null.
    const std::string* match_member_name(std::string_view full_name, std::size_t name_part);

    void collect_files();
    void add_candidate(const std::string& directory, std::size_t stored_start, const std::string& name,
                       std::int32_t time);
    CandidateFile* find_candidate(std::string_view full_name);
    void report_unmatched_patterns();

    std::vector<CandidateFile>& candidates() { return candidates_; }

private:
    std::uint16_t search(std::string& path, const std::string& file_pattern, std::size_t stored_start);
    bool ignore_case() const { return settings_.sw(Switch::i) == 0; }

    Settings& settings_;
    ProgressState& progress_;
    const TimeZone& zone_;
    std::vector<CandidateFile> candidates_;
    bool climbing_noticed_ = false;  // the notice on dropped name components is given once
};

// The names of the archiver's own backup and temporary archives.
inline constexpr const char* backup_file_name = "QZTMP)1(.LZH";
inline constexpr const char* temporary_file_name = "QZTMP)2(.LZH";

}  // namespace zok
