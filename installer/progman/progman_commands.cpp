/*
 * Splits an execute string into commands, working from the front and cutting off each command once
 * it is read. One malformed command rejects the whole text, so the caller never gets a partial
 * list.
 */
#include "progman_commands.h"

#include <cctype>

namespace inskit {
namespace {

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

bool IsName(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (!std::isalpha(static_cast<unsigned char>(c))) return false;
    return true;
}

}  // namespace

std::optional<std::vector<ProgmanCommand>> ParseCommands(std::string_view text) {
    std::vector<ProgmanCommand> commands;
    while (!text.empty()) {
        if (text.front() != '[') return std::nullopt;
        const std::size_t open = text.find('(');
        const std::size_t close = text.find(")]");
        // The order check keeps the length below from wrapping, as it would for "[A)](".
        if (open == std::string_view::npos || close == std::string_view::npos || open > close) return std::nullopt;
        ProgmanCommand command;
        command.name = text.substr(1, open - 1);
        if (!IsName(command.name)) return std::nullopt;
        // In "[ShowGroup(J8, 1)]" open is 10 and close 16, which leaves the five characters "J8,
        // 1".
        std::string_view parameters = text.substr(open + 1, close - open - 1);
        if (parameters.find_first_of("()[]") != std::string_view::npos) return std::nullopt;
        // Runs at least once, so "()" yields one empty parameter and the list is never empty;
        // Known relies on that.
        for (;;) {
            const std::size_t comma = parameters.find(',');
            command.parameters.emplace_back(Trim(parameters.substr(0, comma)));
            if (comma == std::string_view::npos) break;
            parameters.remove_prefix(comma + 1);
        }
        commands.push_back(std::move(command));
        text.remove_prefix(close + 2);
    }
    if (commands.empty()) return std::nullopt;
    return commands;
}

}  // namespace inskit
