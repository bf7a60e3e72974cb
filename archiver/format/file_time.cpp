#include "format/file_time.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace zok {

std::int32_t dos_resolution(std::int64_t time, const TimeZone& zone) {
    return stamp_to_time(time_to_stamp(static_cast<std::int32_t>(time), zone), zone);
}

std::int32_t get_file_time(FileStream& file, const TimeZone& zone) {
    struct stat st {};
    if (::fstat(file.fd(), &st) != 0) return 0;
    return dos_resolution(st.st_mtime, zone);
}

void set_file_time(FileStream& file, std::int32_t time, const TimeZone& zone) {
    file.flush();
    timespec times[2];
    times[0].tv_sec = times[1].tv_sec = dos_resolution(time, zone);
    times[0].tv_nsec = times[1].tv_nsec = 0;
    ::futimens(file.fd(), times);
}

}  // namespace zok
