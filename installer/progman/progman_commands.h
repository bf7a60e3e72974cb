#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace inskit {

// One bracketed command of an execute string: its name and parameters, blanks
// around the parameters removed.
struct ProgmanCommand {
    std::string name;
    std::vector<std::string> parameters;
};

// Nothing unless the whole text is a sequence of "[Name(p1, p2, ...)]".
std::optional<std::vector<ProgmanCommand>> ParseCommands(std::string_view text);

}  // namespace inskit
