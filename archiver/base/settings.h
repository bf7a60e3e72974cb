#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zok {

// The switch letters, in the order of their table.
inline constexpr std::string_view switch_letters = "rpxmacntuvwihozl-";

enum class Switch : std::uint8_t { r, p, x, m, a, c, n, t, u, v, w, i, h, o, z, l, dash };

class SwitchSettings {
public:
    SwitchSettings() { values_[static_cast<int>(Switch::h)] = 1; }
    std::uint8_t operator[](Switch which) const { return values_[static_cast<int>(which)]; }
    std::uint8_t& operator[](Switch which) { return values_[static_cast<int>(which)]; }

private:
    std::array<std::uint8_t, switch_letters.size()> values_{};
};

// One file-name word of the command line.
struct NamePattern {
    std::string base_directory;
    std::string pattern;        // "\\" turned into "/"
    std::size_t name_part = 0;  // start of the name part in `pattern`
};

// The run settings gathered from the command line, fixed from then on.
struct Settings {
    char command = 0;        // upper-case letter; A has become U, V L and X E
    bool modifying = false;  // command in "AUMFD"
    SwitchSettings switches;
    char path_delimiter = '/';
    std::string work_directory;
    std::vector<std::string> store_list;  // newest first
    std::string archive_name;
    std::vector<NamePattern> patterns;
    bool names_from_file = false;
    bool stdout_redirected = false;
    // Carriage returns and indicator marks are for a terminal; a log gets each item's last form.
    bool stderr_terminal = true;

    std::uint8_t sw(Switch which) const { return switches[which]; }
};

}  // namespace zok
