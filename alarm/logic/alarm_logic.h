#pragma once

#include "alarm_services.h"
#include "appointment_list.h"

#include <cstdint>
#include <span>
#include <string>

namespace alrm {

// The alarm clock's behaviour behind its main window: the hand-over, the list
// with the next alarm, the firing and the editing of lines.
class AlarmLogic {
public:
    explicit AlarmLogic(AlarmServices services);

    AppointmentList& List() { return list_; }
    const AppointmentList& List() const { return list_; }
    std::uint16_t NextAlarm() const { return nextAlarm_; }
    bool Busy() const { return busy_; }
    std::int16_t MaxExtent() const { return maxExtent_; }

    std::uint32_t TransferBegin();
    void TransferEnd();
    // An empty block stands for one that cannot be locked.
    void ReceiveAppointments(std::span<const std::uint8_t> block);
    bool CanClose();

    void CheckAlarm();
    void DeleteEntry();
    void EditEntry(bool isNew);

    void SetNextAlarm(const std::u16string& line);

private:
    void FollowLineZero();
    void FireLine(const std::u16string& line);
    bool CheckEditorInput(const EditorRecord& record, int& hour, int& minute);
    int Warn(std::u16string_view text, std::u16string_view caption);

    AlarmServices services_;
    AppointmentList list_;
    std::uint16_t nextAlarm_ = 0xFFFF;
    bool busy_ = false;
    bool inTimer_ = false;
    std::int16_t maxExtent_ = 0;
};

}  // namespace alrm
