#pragma once

namespace desktop {

struct TimeOfDay {
    int hour = 0;
    int minute = 0;
};

// The time of day, behind an interface so that tests can set it.
class Clock {
public:
    virtual ~Clock() = default;
    virtual TimeOfDay Now() const = 0;
};

class SystemClock final : public Clock {
public:
    TimeOfDay Now() const override;
};

}  // namespace desktop
