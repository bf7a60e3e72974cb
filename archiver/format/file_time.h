#pragma once
#include <cstdint>

#include "format/time_stamp.h"
#include "system/file_stream.h"

namespace zok {

// File times pass through the DOS stamp, so they have its two-second steps.
std::int32_t dos_resolution(std::int64_t time, const TimeZone& zone);
std::int32_t get_file_time(FileStream& file, const TimeZone& zone);
// Flushes the stream first; the time then survives the closing of the file.
void set_file_time(FileStream& file, std::int32_t time, const TimeZone& zone);

}  // namespace zok
