#pragma once
#include <csignal>
#include <optional>

namespace zok {

// Reads one key from the terminal without echo and without the terminal's signal keys
// (Ctrl-C arrives as byte 3). None when no terminal can be opened or a break arrived.
std::optional<unsigned char> read_console_key();

// Whether a terminal can be opened for a question; without one (cron, a service) zok asks
// nothing.
bool terminal_available();

// Reads Y or N from the terminal (Ctrl-C is fatal); N when no terminal can be opened.
char ask_yes_no();

bool is_terminal(int fd);

// A pipe, FIFO, socket or regular file: something that can hold a list of names. A terminal
// or another character device (/dev/null, what cron gives) holds none.
bool holds_a_list(int fd);

// SIGINT, SIGTERM and SIGHUP only raise the break flag.
void install_break_handling();

// Threads started while one of these lives never take the break signals: they must reach
// the main thread, whose blocked read (a question) they interrupt.
class BreakSignalsHeld {
public:
    BreakSignalsHeld();
    ~BreakSignalsHeld();
    BreakSignalsHeld(const BreakSignalsHeld&) = delete;
    BreakSignalsHeld& operator=(const BreakSignalsHeld&) = delete;

private:
    sigset_t previous_;
};

}  // namespace zok
