/*
 * Maps handles to windows it does not own and carries messages to them, either at once or through
 * a queue that DeliverPosted empties in order. A window must be taken out with DestroyWindow
 * before its object goes.
 */
#include "window_system.h"

#include <vector>

namespace inskit {

HWND WindowSystem::CreateWindowHandle(Window& window) {
    while (next_ == 0 || next_ == HWND_BROADCAST || windows_.contains(next_)) ++next_;
    windows_[next_] = &window;
    return next_++;
}

void WindowSystem::DestroyWindow(HWND window) { windows_.erase(window); }

bool WindowSystem::IsWindow(HWND window) const { return windows_.contains(window); }

void WindowSystem::SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window != HWND_BROADCAST) {
        const auto found = windows_.find(window);
        // A message for a window that has gone is dropped, which also covers posted ones.
        if (found != windows_.end()) found->second->WindowProc(message, wParam, lParam);
        return;
    }
    // A window may go away while the broadcast runs.
    std::vector<HWND> handles;
    for (const auto& [handle, target] : windows_) handles.push_back(handle);
    for (HWND handle : handles) SendMessage(handle, message, wParam, lParam);
}

bool WindowSystem::PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // HWND_BROADCAST is never given out as a handle, so a broadcast cannot be posted.
    if (!IsWindow(window)) return false;
    queue_.push_back({window, message, wParam, lParam});
    if (wake_) wake_();
    return true;
}

void WindowSystem::DeliverPosted() {
    while (!queue_.empty()) {
        // Copied and removed first, because the receiver may post more messages.
        const Posted posted = queue_.front();
        queue_.pop_front();
        SendMessage(posted.window, posted.message, posted.wParam, posted.lParam);
    }
}

}  // namespace inskit
