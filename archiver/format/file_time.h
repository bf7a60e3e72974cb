#pragma once
#include <cstdint>

#include "format/time_stamp.h"
#include "system/file_stream.h"

namespace zok {

// A time as a member header of `level` holds it: levels 0 and 1 in the DOS form (local time
// in two-second steps, 1980 to 2107), level 2 in whole seconds since 1970 (to 2106). A time
// outside gets the nearest one the header holds. A file and its member are compared so.
std::int64_t header_time(std::int64_t time, int level, const TimeZone& zone);
bool header_holds(std::int64_t time, int level, const TimeZone& zone);

// The file's modification time, seconds since 1970.
std::int64_t get_file_time(FileStream& file);
// Flushes the stream first; the time then survives the closing of the file.
void set_file_time(FileStream& file, std::int64_t time);

}  // namespace zok
