#pragma once
#include <string>
#include <string_view>

namespace zok {

struct Run;
struct CandidateFile;

// Appends the file at `path` as a member named `stored_name` to the temporary archive:
// compressed, or stored when that does not pay or its extension says it is compressed already.
void freeze_file(Run& run, const std::string& path, const std::string& stored_name);
void freeze_candidate(Run& run, const CandidateFile& candidate);

// The extension of the name is in the built-in or the user's store list.
bool is_stored_extension(const Run& run, std::string_view name_part);

}  // namespace zok
