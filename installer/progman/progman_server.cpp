/*
 * Answers one DDE client at a time and turns its execute strings into calls on ProgramGroups. An
 * initiate fixes the client, and executes and terminates count only when they come from that
 * window. The text of an execute is parsed, checked as a whole and then carried out command by
 * command, with currentGroup_ linking each AddItem to the group named before it. The
 * acknowledgement hands the memory block back to the client.
 */
#include "progman_server.h"

#include "progman_texts.h"

#include <algorithm>
#include <charconv>
#include <strings.h>

namespace inskit {
namespace {

struct CommandForm {
    const char* name;
    std::size_t parameters;
};

// What the server understands: CreateGroup(name), ShowGroup(name, n), AddItem(command line, title).
constexpr CommandForm kCommands[] = {{"CreateGroup", 1}, {"ShowGroup", 2}, {"AddItem", 2}};

// The whole text must be an int: "1x" stops early and a value out of range gives an error, so both
// fail.
bool IsNumber(const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

bool Is(const ProgmanCommand& command, const CommandForm& form) {
    return strcasecmp(command.name.c_str(), form.name) == 0 && command.parameters.size() == form.parameters;
}

// Expects at least one parameter, which ParseCommands guarantees, and refuses an empty first one,
// be it group name or command line.
bool Known(const ProgmanCommand& command) {
    if (command.parameters.front().empty()) return false;
    if (Is(command, kCommands[1])) return IsNumber(command.parameters[1]);
    return Is(command, kCommands[0]) || Is(command, kCommands[2]);
}

}  // namespace

ProgmanServer::ProgmanServer(WindowSystem& windows, ProgramGroups& groups)
    : windows_(windows), groups_(groups), self_(windows.CreateWindowHandle(*this)) {}

ProgmanServer::~ProgmanServer() { windows_.DestroyWindow(self_); }

void ProgmanServer::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DDE_INITIATE && wParam != self_) {
        OnInitiate(wParam, lParam);
    } else if (message == WM_DDE_EXECUTE && wParam == client_) {
        OnExecute(wParam, lParam);
    } else if (message == WM_DDE_TERMINATE && wParam == client_) {
        windows_.PostMessage(client_, WM_DDE_TERMINATE, self_, 0);
        client_ = 0;
    }
}

// Atom 0 asks for any service or topic.
bool ProgmanServer::Wanted(ATOM atom) const {
    if (atom == 0) return true;
    const auto name = windows_.Atoms().GetAtomName(atom);
    return name && strcasecmp(name->c_str(), std::string(kProgman).c_str()) == 0;
}

void ProgmanServer::OnInitiate(WPARAM client, LPARAM lParam) {
    if (client_ != 0 || !Wanted(LOWORD(lParam)) || !Wanted(HIWORD(lParam))) return;
    // Set before the acknowledgement goes out, so that the conversation already stands when the
    // client receives it.
    client_ = client;
    AtomTable& atoms = windows_.Atoms();
    // These atoms are not deleted here: they travel with the acknowledgement, and the receiving
    // client releases them.
    const ATOM application = atoms.GlobalAddAtom(std::string(kProgman));
    const ATOM topic = atoms.GlobalAddAtom(std::string(kProgman));
    windows_.SendMessage(client, WM_DDE_ACK, self_, MAKELONG(application, topic));
}

void ProgmanServer::OnExecute(WPARAM client, LPARAM lParam) {
    const HGLOBAL block = HIWORD(lParam);
    GlobalMemory& memory = windows_.Memory();
    const std::span<std::uint8_t> bytes = memory.GlobalLock(block);
    const auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
    // Copied out, because the block is unlocked before the text is parsed.
    const std::string text(bytes.begin(), end);
    memory.GlobalUnlock(block);
    const auto commands = ParseCommands(text);
    // A block without a terminating zero is refused even if its text would parse.
    const bool done = end != bytes.end() && commands && Execute(*commands);
    // Once posted, the block belongs to the client again, also after a refusal; it is freed here
    // only when the acknowledgement cannot be delivered.
    if (!windows_.PostMessage(client, WM_DDE_ACK, self_, MAKELONG(done ? DDE_ACK_POSITIVE : 0, block)))
        memory.GlobalFree(block);
}

bool ProgmanServer::Execute(const std::vector<ProgmanCommand>& commands) {
    // Checked before anything is carried out, so an unknown command at the end keeps the first
    // ones from taking effect. A command that fails later stops the rest, but what was done before
    // it stays.
    if (!std::all_of(commands.begin(), commands.end(), Known)) return false;
    for (const ProgmanCommand& command : commands) {
        const auto& p = command.parameters;
        bool done = false;
        if (Is(command, kCommands[0])) {
            done = groups_.CreateGroup(p[0]);
            currentGroup_ = p[0];
        } else if (Is(command, kCommands[1])) {
            done = groups_.ShowGroup(p[0]);
            currentGroup_ = p[0];
        } else if (!currentGroup_.empty()) {
            done = groups_.AddItem(currentGroup_, p[0], p[1]);
        }
        if (!done) return false;
    }
    return true;
}

}  // namespace inskit
