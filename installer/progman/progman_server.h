#pragma once

#include "../platform/window_system.h"
#include "progman_commands.h"
#include "program_groups.h"

#include <string>
#include <vector>

namespace inskit {

// Program Manager's side of the conversation: answers an initiate for PROGMAN,
// carries out CreateGroup, ShowGroup and AddItem, acknowledges every execute.
class ProgmanServer final : public Window {
public:
    ProgmanServer(WindowSystem& windows, ProgramGroups& groups);
    ~ProgmanServer() override;
    ProgmanServer(const ProgmanServer&) = delete;
    ProgmanServer& operator=(const ProgmanServer&) = delete;

    void WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    HWND Handle() const { return self_; }

private:
    bool Wanted(ATOM atom) const;
    void OnInitiate(WPARAM client, LPARAM lParam);
    void OnExecute(WPARAM client, LPARAM lParam);
    bool Execute(const std::vector<ProgmanCommand>& commands);

    WindowSystem& windows_;
    ProgramGroups& groups_;
    HWND self_;
    HWND client_ = 0;
    std::string currentGroup_;
};

}  // namespace inskit
