#include "dos_box.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace sfx_test {

namespace fs = std::filesystem;

namespace {

constexpr int time_limit_seconds = 30;

fs::path host_path(const fs::path& drive, const std::string& dos_name) {
    fs::path path = drive;
    std::string part;
    for (char c : dos_name) {
        if (c == '\\' || c == '/') {
            if (!part.empty()) path /= part;
            part.clear();
        } else {
            part += c;
        }
    }
    return part.empty() ? path : path / part;
}

std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

bool dosbox_available() { return std::system("command -v dosbox >/dev/null 2>&1") == 0; }

DosBox::DosBox() {
    std::string pattern = (fs::temp_directory_path() / "sfx_dosbox_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no scratch folder");
    base_ = pattern;
    drive_ = base_ / "c";
    fs::create_directory(drive_);
}

DosBox::~DosBox() {
    std::error_code ignored;
    fs::remove_all(base_, ignored);
}

void DosBox::write_file(const std::string& dos_name, const Bytes& bytes) const {
    std::ofstream out(host_path(drive_, dos_name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes DosBox::read_file(const std::string& dos_name) const {
    const std::string text = read_text(host_path(drive_, dos_name));
    return Bytes(text.begin(), text.end());
}

bool DosBox::exists(const std::string& dos_name) const { return fs::exists(host_path(drive_, dos_name)); }

void DosBox::report_dos_version(int major, int minor) {
    version_ = "VER SET " + std::to_string(major) + " " + std::to_string(minor) + "\n";
}

DosRun DosBox::run(const std::string& command, const std::string& answers) const {
    for (const char* name : {"OUT.TXT", "RC.TXT"}) fs::remove(drive_ / name);
    std::ofstream(drive_ / "ANS.TXT", std::ios::binary) << answers;
    // Redirections apply even where IF finds the condition false, so the
    // levels are appended and the last line is the exit code.
    std::ofstream(base_ / "dosbox.conf") << "[sdl]\noutput=surface\n"
                                         << "[cpu]\ncycles=max\n"
                                         << "[mixer]\nnosound=true\n"
                                         // devices nobody uses here only slow the start
                                         << "[dos]\nxms=false\nems=false\numb=false\n"
                                         << "[speaker]\npcspeaker=false\ntandy=off\n"
                                         << "[sblaster]\nsbtype=none\n[gus]\ngus=false\n[midi]\nmpu401=none\n"
                                         << "[joystick]\njoysticktype=none\n[ipx]\nipx=false\n"
                                         << "[serial]\nserial1=disabled\nserial2=disabled\n"
                                         << "[autoexec]\n"
                                         << "mount c " << drive_.string() << "\n"
                                         << "c:\n"
                                         << version_
                                         << command << " < ANS.TXT > OUT.TXT\n"
                                         << "ECHO 0 > RC.TXT\n"
                                         << "IF ERRORLEVEL 1 ECHO 1 >> RC.TXT\n"
                                         << "IF ERRORLEVEL 2 ECHO 2 >> RC.TXT\n"
                                         << "IF ERRORLEVEL 3 ECHO 3 >> RC.TXT\n"
                                         << "exit\n";
    std::ostringstream shell;
    shell << "cd '" << base_.string() << "' && HOME='" << base_.string()
          << "' SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout -k 5 " << time_limit_seconds
          << " dosbox -conf dosbox.conf -noconsole >/dev/null 2>&1";
    DosRun result;
    const int status = std::system(shell.str().c_str());
    result.finished = WIFEXITED(status) && WEXITSTATUS(status) != 124 && WEXITSTATUS(status) != 137;
    result.output = read_text(drive_ / "OUT.TXT");
    const std::string levels = read_text(drive_ / "RC.TXT");
    const auto last = levels.find_last_of("0123");
    if (last != std::string::npos) result.exit_code = levels[last] - '0';
    return result;
}

DosRun DosBox::run_traced(const std::string& command, const std::string& answers) const {
    fs::copy_file(SFX_TRACE_PROGRAM, drive_ / "TRACE.COM", fs::copy_options::overwrite_existing);
    fs::remove(drive_ / "TRACE.LOG");
    return run("TRACE " + command, answers);
}

std::vector<TracedCall> DosBox::traced() const {
    const Bytes log = read_file("TRACE.LOG");
    std::vector<TracedCall> calls;
    for (std::size_t i = 0; i + 5 <= log.size(); i += 5) {
        calls.push_back({log[i], static_cast<std::uint16_t>(log[i + 1] | (log[i + 2] << 8)),
                         static_cast<std::uint16_t>(log[i + 3] | (log[i + 4] << 8))});
    }
    return calls;
}

}  // namespace sfx_test
