/*
 * Runs DOS programs from host code by giving DOSBox a scratch folder per DosBox object, with
 * subfolders mounted as C:, D: and L:. A session becomes an autoexec script in which each step
 * reads its answers from a numbered file on L: and leaves its output and exit level there, to be
 * collected once the emulator has ended. A single run is a session of one step, and a traced run
 * puts the tracer in front of the command, whose log on C: is decoded afterwards. Files on C: and
 * D: last as long as the object, while L: is emptied before each session.
 */
#include "dos_box.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string_view>

namespace sfx_test {

namespace fs = std::filesystem;

namespace {

// Covers a whole session, not each step, so a long list of steps shares these seconds.
constexpr int time_limit_seconds = 30;

// A file that cannot be opened gives an empty string, so a step that never ran reads as one
// without output.
std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

bool dosbox_available() { return std::system("command -v dosbox >/dev/null 2>&1") == 0; }

DosBox::DosBox() {
    // mkdtemp writes the final name over the X characters, so the pattern has to be a modifiable
    // string.
    std::string pattern = (fs::temp_directory_path() / "sfx_dosbox_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no scratch folder");
    base_ = pattern;
    drive_c_ = base_ / "c";
    drive_d_ = base_ / "d";
    logs_ = base_ / "logs";
    for (const fs::path& folder : {drive_c_, drive_d_, logs_}) fs::create_directory(folder);
}

DosBox::~DosBox() {
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(base_, ignored);
}

fs::path DosBox::host_path(const std::string& dos_name) const {
    const bool has_drive = dos_name.size() >= 2 && dos_name[1] == ':';
    // Setting bit 0x20 lower-cases the letter, so D: and d: both pick drive D; other letters fall
    // back to C:. "D:\ARC.EXE" becomes d/ARC.EXE, and the case of the rest is kept.
    fs::path path = has_drive && (dos_name[0] | 0x20) == 'd' ? drive_d_ : drive_c_;
    std::string part;
    for (char c : std::string_view(dos_name).substr(has_drive ? 2 : 0)) {
        if (c == '\\' || c == '/') {
            if (!part.empty()) path /= part;
            part.clear();
        } else {
            part += c;
        }
    }
    return part.empty() ? path : path / part;
}

void DosBox::write_file(const std::string& dos_name, const Bytes& bytes) const {
    std::ofstream out(host_path(dos_name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes DosBox::read_file(const std::string& dos_name) const {
    const std::string text = read_text(host_path(dos_name));
    return Bytes(text.begin(), text.end());
}

bool DosBox::exists(const std::string& dos_name) const { return fs::exists(host_path(dos_name)); }

void DosBox::report_dos_version(int major, int minor) {
    // Stored as a script line that each later session runs before its first step.
    version_ = "VER SET " + std::to_string(major) + " " + std::to_string(minor) + "\n";
}

DosRun DosBox::run(const std::string& command, const std::string& answers) const {
    return run_session({{{}, command, answers}}).front();
}

std::vector<DosRun> DosBox::run_session(const std::vector<DosStep>& steps) const {
    // Without this, a step that did not run would show the output and exit code of an earlier
    // session.
    fs::remove_all(logs_);
    fs::create_directory(logs_);
    std::ostringstream script;
    script << "mount c " << drive_c_.string() << "\n"
           << "mount d " << drive_d_.string() << "\n"
           << "mount l " << logs_.string() << "\n"
           << "c:\n"
           << version_;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const std::string log = "L:\\" + std::to_string(i);
        // The temporary stream is closed at the end of the statement, so the answers are on disk
        // before DOSBox starts.
        std::ofstream(logs_ / (std::to_string(i) + ".ANS"), std::ios::binary) << steps[i].answers;
        for (const std::string& line : steps[i].before) script << line << "\n";
        // Redirections apply even where IF finds the condition false, so the
        // levels are appended and the last line is the exit code.
        script << steps[i].command << " < " << log << ".ANS > " << log << ".OUT\n"
               << "ECHO 0 > " << log << ".RC\n"
               << "IF ERRORLEVEL 1 ECHO 1 >> " << log << ".RC\n"
               << "IF ERRORLEVEL 2 ECHO 2 >> " << log << ".RC\n"
               << "IF ERRORLEVEL 3 ECHO 3 >> " << log << ".RC\n";
    }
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
                                         << script.str() << "exit\n";
    std::ostringstream shell;
    shell << "cd '" << base_.string() << "' && HOME='" << base_.string()
          << "' SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout -k 5 " << time_limit_seconds
          << " dosbox -conf dosbox.conf -noconsole >/dev/null 2>&1";
    const int status = std::system(shell.str().c_str());
    // timeout exits with 124 when the limit is reached, and 137 is 128 + 9, the status after the
    // KILL that -k sends 5 seconds later. The result holds for the session, so its runs all share
    // it.
    const bool finished = WIFEXITED(status) && WEXITSTATUS(status) != 124 && WEXITSTATUS(status) != 137;
    std::vector<DosRun> runs;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        DosRun run;
        run.finished = finished;
        run.output = read_text(logs_ / (std::to_string(i) + ".OUT"));
        const std::string levels = read_text(logs_ / (std::to_string(i) + ".RC"));
        const auto last = levels.find_last_of("0123");
        if (last != std::string::npos) run.exit_code = levels[last] - '0';
        runs.push_back(run);
    }
    return runs;
}

DosRun DosBox::run_traced(const std::string& command, const std::string& answers) const {
    fs::copy_file(SFX_TRACE_PROGRAM, drive_c_ / "TRACE.COM", fs::copy_options::overwrite_existing);
    // Removes the log of an earlier run, so that traced() cannot return its calls.
    fs::remove(drive_c_ / "TRACE.LOG");
    return run("TRACE " + command, answers);
}

std::vector<TracedCall> DosBox::traced() const {
    const Bytes log = read_file("TRACE.LOG");
    std::vector<TracedCall> calls;
    // A record is five bytes, words low byte first: 57 C0 63 CE 30 gives function 0x57, CX 0x63C0
    // and DX 0x30CE. An incomplete record at the end is dropped.
    for (std::size_t i = 0; i + 5 <= log.size(); i += 5) {
        calls.push_back({log[i], static_cast<std::uint16_t>(log[i + 1] | (log[i + 2] << 8)),
                         static_cast<std::uint16_t>(log[i + 3] | (log[i + 4] << 8))});
    }
    return calls;
}

}  // namespace sfx_test
