/*
 * Builds the text of desktop entries in two layers: each command word is first quoted for Exec,
 * then the joined line is escaped like any other string value. The order matters, because a reader
 * undoes the value's escapes before it splits the command.
 */
#include "desktop_entry.h"

namespace inskit {
namespace {

constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
constexpr std::string_view kEscapedInQuotes = "\"`$\\";

}  // namespace

// The word 50% off becomes "50%% off" in quotes, while 50% alone becomes 50%% without them. An
// empty argument is quoted too, or it would vanish from the line.
std::string QuoteExecArgument(std::string_view argument) {
    std::string doubled;
    for (char c : argument) {
        doubled += c;
        if (c == '%') doubled += '%';
    }
    if (!argument.empty() && argument.find_first_of(kReserved) == std::string_view::npos) return doubled;
    std::string quoted = "\"";
    for (char c : doubled) {
        // The word a$b becomes "a\$b" here, and EscapeValue then doubles the backslash to give
        // "a\\$b" in the file.
        if (kEscapedInQuotes.find(c) != std::string_view::npos) quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

std::string EscapeValue(std::string_view value) {
    std::string escaped;
    for (char c : value) {
        if (c == '\\')
            escaped += "\\\\";
        else if (c == '\n')
            escaped += "\\n";
        else if (c == '\r')
            escaped += "\\r";
        else if (c == '\t')
            escaped += "\\t";
        else
            escaped += c;
    }
    return escaped;
}

std::string ApplicationEntryText(const DesktopEntry& entry) {
    std::string exec;
    for (const std::string& word : entry.command) exec += (exec.empty() ? "" : " ") + QuoteExecArgument(word);
    std::string text =
        "[Desktop Entry]\nType=Application\nName=" + EscapeValue(entry.name) + "\nExec=" + EscapeValue(exec) + "\n";
    if (!entry.workingDirectory.empty()) text += "Path=" + EscapeValue(entry.workingDirectory) + "\n";
    // An icon that is set but empty still writes its key; only an unset one leaves it out.
    if (entry.icon) text += "Icon=" + EscapeValue(*entry.icon) + "\n";
    if (!entry.windowClass.empty()) text += "StartupWMClass=" + EscapeValue(entry.windowClass) + "\n";
    return text;
}

std::string DirectoryEntryText(std::string_view name, std::string_view icon) {
    return "[Desktop Entry]\nType=Directory\nName=" + EscapeValue(name) + "\nIcon=" + EscapeValue(icon) + "\n";
}

}  // namespace inskit
