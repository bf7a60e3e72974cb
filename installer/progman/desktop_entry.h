#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace inskit {

// The argument as the Exec key of a desktop entry wants it (quoted where needed,
// % doubled), before the value's own escaping.
std::string QuoteExecArgument(std::string_view argument);
// Backslashes and line ends escaped as in a desktop entry's string values.
std::string EscapeValue(std::string_view value);

struct DesktopEntry {
    std::string name;
    std::vector<std::string> command;  // program and arguments
    std::string workingDirectory;      // empty: none
    std::optional<std::string> icon;
    std::string windowClass;  // empty: none
};

std::string ApplicationEntryText(const DesktopEntry& entry);
std::string DirectoryEntryText(std::string_view name, std::string_view icon);

}  // namespace inskit
