/*
 * Fits times to what a member header can hold, and reads or sets the modification time of an open
 * file through its descriptor.
 */
#include "format/file_time.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace zok {

std::int64_t header_time(std::int64_t time, int level, const TimeZone& zone) {
    if (level == 2) return level2_seconds(time);
    return stamp_to_time(time_to_stamp(time, zone), zone);
}

bool header_holds(std::int64_t time, int level, const TimeZone& zone) {
    if (level == 2) return level2_seconds(time) == time;
    return dos_form_holds(time, zone);
}

std::int64_t get_file_time(FileStream& file) {
    struct stat st {};
    // A failure gives 0, which is also the time of a file dated to the start of 1970.
    if (::fstat(file.fd(), &st) != 0) return 0;
    return st.st_mtime;
}

void set_file_time(FileStream& file, std::int64_t time) {
    // Buffered bytes written after futimens would give the file a new modification time.
    file.flush();
    timespec times[2];
    times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(time);
    times[0].tv_nsec = times[1].tv_nsec = 0;
    ::futimens(file.fd(), times);
}

}  // namespace zok
