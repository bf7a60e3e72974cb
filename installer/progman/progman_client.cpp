/*
 * Opens a DDE conversation with Program Manager and sends it one string of commands that builds
 * the program group. InitiateProgman has to run first: the acknowledgement reaches WindowProc,
 * where OnDdeAck stores the server's window in DdeServer, and CreateProgramGroup sends nothing
 * without it. PendingDde tells OnDdeAck which request an acknowledgement answers, and so whether
 * it carries atoms or a memory block to release.
 */
#include "progman_client.h"

#include "../sequence/install_system.h"
#include "progman_texts.h"

#include <algorithm>

namespace inskit {
namespace {

// wvsprintf with one %s.
std::string Format(std::string_view pattern, std::string_view argument) {
    std::string text(pattern);
    const std::size_t place = text.find("%s");
    if (place != std::string::npos) text.replace(place, 2, argument);
    return text;
}

// For the directory "/opt/k" this gives "[CreateGroup(J8)][ShowGroup(J8,
// 1)][AddItem(/opt/k/J8W.EXE, J8)][AddItem(/opt/k/ALRM.EXE, Wecker)]"; the items follow the group
// because the server adds them to the group named last.
std::string ExecuteCommands(const std::string& dir) {
    return Format(kCreateGroup, kGroupName) + std::string(kShowGroup) +
           Format(kAddItem, dir + std::string(kCalendarItem)) + Format(kAddItem, dir + std::string(kAlarmItem));
}

}  // namespace

ProgmanClient::ProgmanClient(WindowSystem& windows, desktop::MessageBoxes& boxes, InstallerSystem& system)
    : windows_(windows), boxes_(boxes), system_(system), self_(windows.CreateWindowHandle(*this)) {}

ProgmanClient::~ProgmanClient() { windows_.DestroyWindow(self_); }

void ProgmanClient::InitiateProgman() {
    // Set before the broadcast, since servers acknowledge while SendMessage is still running and
    // OnDdeAck goes by this value.
    PendingDde = WM_DDE_INITIATE;
    AtomTable& atoms = windows_.Atoms();
    const ATOM application = atoms.GlobalAddAtom(std::string(kProgman));
    const ATOM topic = atoms.GlobalAddAtom(std::string(kProgman));
    windows_.SendMessage(HWND_BROADCAST, WM_DDE_INITIATE, self_, MAKELONG(application, topic));
    atoms.GlobalDeleteAtom(application);
    atoms.GlobalDeleteAtom(topic);
    PendingDde = 0;
    if (DdeServer == 0) boxes_.Show(std::u16string(kNoDdeLink), std::u16string(kErrorCaption), kDdeErrorStyle);
}

void ProgmanClient::CreateProgramGroup(const std::string& dir) {
    bool sent = false;
    if (DdeServer != 0 && PendingDde == 0) {
        GlobalMemory& memory = windows_.Memory();
        const std::string commands = ExecuteCommands(dir);
        // One byte more than the text, for the terminating zero by which the server finds its end.
        const HGLOBAL block = memory.GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, commands.size() + 1);
        if (block != 0) {
            const std::span<std::uint8_t> bytes = memory.GlobalLock(block);
            std::copy(commands.begin(), commands.end(), bytes.begin());
            bytes[commands.size()] = 0;
            memory.GlobalUnlock(block);
            if (windows_.PostMessage(DdeServer, WM_DDE_EXECUTE, self_, MAKELONG(0, block))) {
                PendingDde = WM_DDE_EXECUTE;
                sent = true;
            } else {
                // The block passes to the server only with a posted message; otherwise it is still
                // ours to free.
                memory.GlobalFree(block);
            }
        }
    }
    if (sent) {
        system_.Yield();
        TerminateDde();
    } else {
        boxes_.Show(std::u16string(kExecuteFailed), std::u16string(kErrorCaption), kDdeErrorStyle);
    }
}

void ProgmanClient::TerminateDde() {
    const HWND server = DdeServer;
    // Cleared before posting, so the server's answering WM_DDE_TERMINATE no longer matches in
    // OnDdeTerminate and is not answered again.
    DdeServer = 0;
    if (windows_.IsWindow(server)) windows_.PostMessage(server, WM_DDE_TERMINATE, self_, 0);
}

void ProgmanClient::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DDE_ACK)
        OnDdeAck(wParam, lParam);
    else if (message == WM_DDE_TERMINATE)
        OnDdeTerminate(wParam);
}

void ProgmanClient::OnDdeAck(WPARAM wParam, LPARAM lParam) {
    if (PendingDde == WM_DDE_INITIATE) {
        // The first server to answer gets the conversation; a later one is sent a terminate at
        // once, but its atoms are released too.
        if (DdeServer == 0)
            DdeServer = wParam;
        else
            windows_.PostMessage(wParam, WM_DDE_TERMINATE, self_, 0);
        windows_.Atoms().GlobalDeleteAtom(LOWORD(lParam));
        windows_.Atoms().GlobalDeleteAtom(HIWORD(lParam));
    } else if (PendingDde == WM_DDE_EXECUTE) {
        // The status is not examined: a refusal is treated like success.
        windows_.Memory().GlobalFree(HIWORD(lParam));
        PendingDde = 0;
        system_.FocusMainWindow();
    }
}

void ProgmanClient::OnDdeTerminate(WPARAM wParam) {
    if (wParam == DdeServer) TerminateDde();
}

}  // namespace inskit
