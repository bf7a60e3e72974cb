#pragma once

#include "atom_table.h"
#include "global_memory.h"
#include "window_types.h"

#include <deque>
#include <functional>
#include <map>

namespace inskit {

class Window {
public:
    virtual ~Window() = default;
    virtual void WindowProc(UINT message, WPARAM wParam, LPARAM lParam) = 0;
};

// The in-process stand-in for USER's windows and messages, the global atoms and
// global memory: what the DDE conversation with Program Manager needs.
// A broadcast reaches every window created here.
class WindowSystem {
public:
    HWND CreateWindowHandle(Window& window);
    void DestroyWindow(HWND window);
    bool IsWindow(HWND window) const;

    // Delivers at once; HWND_BROADCAST reaches every window.
    void SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // Queues for DeliverPosted; false when the target is no window.
    bool PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // Delivers the queued messages, also those posted meanwhile.
    void DeliverPosted();
    // Called after every post, so that a message loop can schedule the delivery.
    void OnPost(std::function<void()> wake) { wake_ = std::move(wake); }

    AtomTable& Atoms() { return atoms_; }
    GlobalMemory& Memory() { return memory_; }

private:
    struct Posted {
        HWND window;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    std::map<HWND, Window*> windows_;
    std::deque<Posted> queue_;
    std::function<void()> wake_;
    HWND next_ = 1;
    AtomTable atoms_;
    GlobalMemory memory_;
};

}  // namespace inskit
