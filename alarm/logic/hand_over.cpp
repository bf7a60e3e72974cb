/*
 * Takes appointments over from the calendar program and keeps the next alarm in step with the
 * first line. A block adds to the lines already there instead of replacing them. The begin and end
 * messages set a flag that makes closing refuse; receiving a block does not depend on it.
 */
#include "alarm_constants.h"
#include "alarm_logic.h"
#include "appointment_record.h"
#include "line_rules.h"

#include <algorithm>
#include <limits>

namespace alrm {

AlarmLogic::AlarmLogic(AlarmServices services) : services_(services) {}

std::uint32_t AlarmLogic::TransferBegin() {
    busy_ = true;
    return 1;
}

void AlarmLogic::TransferEnd() { busy_ = false; }

void AlarmLogic::ReceiveAppointments(std::span<const std::uint8_t> block) {
    if (block.empty()) return;
    for (const AppointmentRecord& record : ReadAppointmentBlock(block)) {
        const std::u16string line = FormatLine(record);
        // The extent has 16 bits: a width of 40000 is cut to 32767 instead of wrapping to a
        // negative value.
        const int width = std::min<int>(services_.host.TextWidth(line), std::numeric_limits<std::int16_t>::max());
        // The extent only grows; deleting lines does not shrink it.
        if (maxExtent_ < width) maxExtent_ = static_cast<std::int16_t>(width);
        list_.AddLine(line);
    }
    // Reached with no lines when the block held no whole record.
    if (list_.LineCount() == 0) return;
    SetNextAlarm(list_.LineText(0));
    list_.SetScrollWidth(maxExtent_);
    services_.host.EnableEditItems();
}

bool AlarmLogic::CanClose() {
    if (!busy_) return true;
    services_.boxes.Show(std::u16string(kBusyText), std::u16string(kBusyCaption), kStopStyle);
    return false;
}

void AlarmLogic::SetNextAlarm(const std::u16string& line) { nextAlarm_ = LineTime(line); }

void AlarmLogic::FollowLineZero() {
    if (list_.LineCount() > 0)
        SetNextAlarm(list_.LineText(0));
    else
        nextAlarm_ = kNoAlarm;
}

}  // namespace alrm
