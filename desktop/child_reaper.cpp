#include "child_reaper.h"

#include <QSocketNotifier>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace desktop {

bool ChildReaper::Watch(pid_t pid) {
    // By number: not every C library declares pidfd_open for C++.
    const auto fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (fd < 0) return false;
    // A process descriptor becomes readable when the process has ended.
    auto* ended = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(ended, &QSocketNotifier::activated, this, [ended, pid, fd] {
        if (waitpid(pid, nullptr, WNOHANG) == 0) return;
        ended->setEnabled(false);
        ended->deleteLater();
        close(fd);
    });
    return true;
}

}  // namespace desktop
