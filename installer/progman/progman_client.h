/*
 * Declares the installer's end of the DDE conversation, a window that is also the installation's
 * program group service. The installation calls the two overrides in order, while replies come
 * back through WindowProc and change the same two fields, DdeServer and PendingDde.
 */
#pragma once

#include "../platform/window_system.h"
#include "../sequence/program_group_setup.h"

#include <desktop/message_box.h>
#include <string>

namespace inskit {

class InstallerSystem;

// The installer's side of the DDE conversation with Program Manager; lives in
// InstallWindow and answers its DDE messages.
class ProgmanClient final : public Window, public ProgramGroupSetup {
public:
    ProgmanClient(WindowSystem& windows, desktop::MessageBoxes& boxes, InstallerSystem& system);
    ~ProgmanClient() override;
    ProgmanClient(const ProgmanClient&) = delete;
    ProgmanClient& operator=(const ProgmanClient&) = delete;

    void InitiateProgman() override;
    void CreateProgramGroup(const std::string& dir) override;
    void TerminateDde();

    void WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    HWND Handle() const { return self_; }
    HWND Server() const { return DdeServer; }
    UINT Pending() const { return PendingDde; }

private:
    void OnDdeAck(WPARAM wParam, LPARAM lParam);
    void OnDdeTerminate(WPARAM wParam);

    WindowSystem& windows_;
    desktop::MessageBoxes& boxes_;
    InstallerSystem& system_;
    HWND self_;
    // Partner's window, 0 while no conversation is open.
    HWND DdeServer = 0;
    // Message still waiting for its acknowledgement, 0 for none.
    UINT PendingDde = 0;
};

}  // namespace inskit
