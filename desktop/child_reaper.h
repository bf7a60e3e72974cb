#pragma once

#include <QObject>
#include <sys/types.h>

namespace desktop {

// Collects the exit status of started programs as they end, so that none of
// them stays behind as a zombie while the starting program runs on.
class ChildReaper : public QObject {
public:
    using QObject::QObject;

    // Returns false when the child cannot be watched (its status is then left
    // to the caller).
    bool Watch(pid_t pid);
};

}  // namespace desktop
