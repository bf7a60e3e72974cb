/*
 * Cuts a hand-over block into fixed-size records, decodes their texts and turns a record into its
 * list line.
 */
#include "appointment_record.h"

#include "ansi.h"
#include "line_rules.h"

#include <algorithm>

namespace alrm {
namespace {

enum RecordOffset : std::size_t { kLast = 0, kKind = 1, kHour = 2, kMinute = 3, kLength = 4, kText = 5 };

}  // namespace

std::vector<AppointmentRecord> ReadAppointmentBlock(std::span<const std::uint8_t> block) {
    std::vector<AppointmentRecord> records;
    // A block of 600 bytes yields records at 0 and 260; the 80 bytes left are too few for a third.
    for (std::size_t at = 0; at + kRecordSize <= block.size(); at += kRecordSize) {
        const auto bytes = block.subspan(at, kRecordSize);
        // Five header bytes and at most 255 of text fill the 260, so the subspan stays inside the
        // record.
        auto text = bytes.subspan(kText, std::min<std::size_t>(bytes[kLength], kRecordTextSize));
        // The text is a C string on the sender's side: it ends at a zero byte.
        text = text.first(static_cast<std::size_t>(std::find(text.begin(), text.end(), 0) - text.begin()));
        records.push_back({bytes[kLast], bytes[kKind], bytes[kHour], bytes[kMinute], desktop::AnsiToUnicode(text)});
        // Tested after the push, so the record marked last is itself kept.
        if (bytes[kLast] != 0) break;
    }
    return records;
}

std::u16string FormatLine(const AppointmentRecord& record) {
    return BuildLine(record.hour, record.minute, (record.kind & kKindAlarm) != 0, (record.kind & kKindRun) != 0,
                     record.text);
}

}  // namespace alrm
