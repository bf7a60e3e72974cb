/*
 * Reads the environment anew at each call, so nothing is cached.
 */
#include "xdg_directories.h"

#include <cstdlib>
#include <string_view>

namespace inskit {
namespace {

std::string BaseDirectory(const char* variable, std::string_view fallback) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] == '/') return value;
    const char* home = std::getenv("HOME");
    // With HOME set to /home/user, ConfigHome gives /home/user/.config; without HOME the fallback
    // stands alone, as /.config.
    return (home != nullptr ? home : "") + std::string(fallback);
}

}  // namespace

std::string DataHome() { return BaseDirectory("XDG_DATA_HOME", "/.local/share"); }

std::string ConfigHome() { return BaseDirectory("XDG_CONFIG_HOME", "/.config"); }

}  // namespace inskit
