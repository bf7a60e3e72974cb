/*
 * Reads the system time and returns its hour and minute in the local time zone.
 */
#include "clock.h"

#include <ctime>

namespace desktop {

TimeOfDay SystemClock::Now() const {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_hour, local.tm_min};
}

}  // namespace desktop
