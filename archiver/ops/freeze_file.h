#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/settings.h"
#include "system/files.h"

namespace zok {

struct Run;
struct CandidateFile;
class FreezeAhead;

// Appends the file at `path` as a member named `stored_name` to the temporary archive:
// compressed, or stored when that does not pay or its extension says it is compressed already.
// A file handed to `ahead` comes compressed from there; a file a worker could not compress
// ends `ahead`, so that it and the files after it go the one thread's way, with the room its
// temporary files took. The member holds the file whole as it was `collected`: a file that
// cannot be read, that the format cannot hold, or that is not that version from its opening
// to the end of its reading gets a Skipped line, no member and false.
bool freeze_file(Run& run, const std::string& path, const std::string& stored_name, const FileVersion& collected,
                 std::unique_ptr<FreezeAhead>& ahead);
// A candidate that gets no member is marked so.
bool freeze_candidate(Run& run, CandidateFile& candidate, std::unique_ptr<FreezeAhead>& ahead);

// Workers that compress the run's files ahead of the writer; null when the run has one
// worker or stores every file.
std::unique_ptr<FreezeAhead> start_freeze_ahead(Run& run);
// Plans the file for the workers unless its extension says it is stored.
void plan_freezing(const Settings& settings, FreezeAhead& ahead, const std::string& path, std::string_view stored_name,
                   std::uint64_t size);

// The extension of the name is in the built-in or the user's store list.
bool is_stored_extension(const Settings& settings, std::string_view name_part);

}  // namespace zok
