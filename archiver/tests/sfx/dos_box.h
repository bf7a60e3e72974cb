#pragma once
// Runs DOS command lines in DOSBox, headless: scratch folders mounted as C: and D:,
// the current drive C:.
#include "sfx_file.h"

#include <filesystem>
#include <string>
#include <vector>

namespace sfx_test {

bool dosbox_available();

struct DosRun {
    bool finished = false;  // false: DOSBox did not end within the time limit
    std::string output;     // what the command wrote to standard output
    int exit_code = -1;     // its ERRORLEVEL
};

// One program run of a session: shell lines first (CD, SET, COPY, VER...), then the
// command with standard input from the answers and its output redirected.
struct DosStep {
    std::vector<std::string> before;
    std::string command;
    std::string answers;
};

// One recorded call of the tracer: AH, CX, DX.
struct TracedCall {
    std::uint8_t function;
    std::uint16_t cx;
    std::uint16_t dx;
};

class DosBox {
public:
    DosBox();
    ~DosBox();
    DosBox(const DosBox&) = delete;
    DosBox& operator=(const DosBox&) = delete;

    // C:\ on the host
    const std::filesystem::path& drive() const { return drive_c_; }
    // Names without a drive are on C:.
    std::filesystem::path host_path(const std::string& dos_name) const;
    void write_file(const std::string& dos_name, const Bytes& bytes) const;
    Bytes read_file(const std::string& dos_name) const;
    bool exists(const std::string& dos_name) const;

    // The DOS version the following runs report (DOS before 3 passes no program path).
    void report_dos_version(int major, int minor);

    // Runs the command from C:\ with standard input from the answers and output redirected.
    DosRun run(const std::string& command, const std::string& answers = "") const;
    // The steps one after another in one DOSBox session; their runs in the same order.
    std::vector<DosRun> run_session(const std::vector<DosStep>& steps) const;
    // The same under the tracer; the calls it recorded land in traced().
    DosRun run_traced(const std::string& command, const std::string& answers = "") const;
    std::vector<TracedCall> traced() const;

private:
    std::filesystem::path base_;
    std::filesystem::path drive_c_;
    std::filesystem::path drive_d_;
    std::filesystem::path logs_;  // L:, where the steps' answers, output and exit codes go
    std::string version_;
};

}  // namespace sfx_test
