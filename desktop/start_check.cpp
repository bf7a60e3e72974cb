#include "start_check.h"

#include <cstdlib>
#include <xcb/xcb.h>

namespace desktop {
namespace {

constexpr std::string_view kHelp = "--help";
constexpr std::string_view kVersion = "--version";
// The platform Qt takes without QT_QPA_PLATFORM, the only one that needs a display.
constexpr std::string_view kXPlatform = "xcb";

// An argument as the terminal can show it: control bytes in octal.
std::string Shown(std::string_view argument) {
    std::string shown;
    for (const char c : argument) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            shown += '\\';
            for (const int shift : {6, 3, 0}) shown += static_cast<char>('0' + ((byte >> shift) & 7));
        } else {
            shown += c;
        }
    }
    return shown;
}

std::optional<std::string> ArgumentRefusal(int argc, char** argv, std::string_view program) {
    if (argc < 2) return std::nullopt;
    // --help and --version are answered alone; beside another word that word is the fault.
    std::string_view word = argv[1];
    if ((word == kHelp || word == kVersion) && argc > 2) word = argv[2];
    const std::string what = word.starts_with('-') ? "unknown option '" : "unexpected argument '";
    return std::string(program) + ": " + what + Shown(word) + "' (see " + std::string(program) + " --help)";
}

std::optional<std::string> DisplayRefusal(std::string_view program) {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const std::string_view platformName = platform != nullptr ? platform : "";
    if (!platformName.empty() && !platformName.starts_with(kXPlatform)) return std::nullopt;
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0')
        return std::string(program) + ": cannot open display: DISPLAY is not set";
    xcb_connection_t* connection = xcb_connect(display, nullptr);
    const bool opened = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    if (opened) return std::nullopt;
    return std::string(program) + ": cannot open display " + Shown(display);
}

}  // namespace

std::optional<std::string> StartRefusal(int argc, char** argv, std::string_view program) {
    if (auto refusal = ArgumentRefusal(argc, argv, program)) return refusal;
    return DisplayRefusal(program);
}

}  // namespace desktop
