#pragma once

#include <QDeadlineTimer>
#include <QTest>
#include <functional>

namespace inskit {

// Lets events run until `done`; false when patience runs out first.
inline bool WaitUntil(const std::function<bool()>& done, int patienceMs = 30000) {
    const QDeadlineTimer deadline(patienceMs);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QTest::qWait(10);
    }
    return true;
}

}  // namespace inskit
