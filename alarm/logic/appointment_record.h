#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace alrm {

// One 260-byte record of the calendar program's hand-over block.
inline constexpr std::size_t kRecordSize = 260;
inline constexpr std::size_t kRecordTextSize = 255;
inline constexpr std::uint8_t kKindAlarm = 0x01;
inline constexpr std::uint8_t kKindRun = 0x02;

struct AppointmentRecord {
    std::uint8_t last = 0;
    std::uint8_t kind = 0;
    std::uint8_t hour = 0;
    std::uint8_t minute = 0;
    std::u16string text;
};

// The whole records of a block up to the first marked last; without such a
// record, up to the end of the block. A cut-off record at the end is left out.
std::vector<AppointmentRecord> ReadAppointmentBlock(std::span<const std::uint8_t> block);

std::u16string FormatLine(const AppointmentRecord& record);

}  // namespace alrm
