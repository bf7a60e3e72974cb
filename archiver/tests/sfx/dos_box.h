#pragma once
// Runs a DOS command line in DOSBox, headless, in a scratch folder mounted as C:.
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
    const std::filesystem::path& drive() const { return drive_; }
    void write_file(const std::string& dos_name, const Bytes& bytes) const;
    Bytes read_file(const std::string& dos_name) const;
    bool exists(const std::string& dos_name) const;

    // The DOS version the following runs report (DOS before 3 passes no program path).
    void report_dos_version(int major, int minor);

    // Runs the command with standard input from the answers and output redirected.
    DosRun run(const std::string& command, const std::string& answers = "") const;
    // The same under the tracer; the calls it recorded land in traced().
    DosRun run_traced(const std::string& command, const std::string& answers = "") const;
    std::vector<TracedCall> traced() const;

private:
    std::filesystem::path base_;
    std::filesystem::path drive_;
    std::string version_;
};

}  // namespace sfx_test
