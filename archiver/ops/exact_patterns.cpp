#include "ops/exact_patterns.h"

namespace zok {
namespace {

// A pattern that matches only the text it spells: no wildcard, and no "." where the rules let
// it stand for nothing (before a "/" or at the end).
bool spells_one_text(std::string_view pattern) {
    for (std::size_t at = 0; at < pattern.size(); ++at) {
        char c = pattern[at];
        if (c == '*' || c == '?' || c == '+') return false;
        if (c == '.' && (at + 1 == pattern.size() || pattern[at + 1] == '.' || pattern[at + 1] == '/')) return false;
    }
    return true;
}

}  // namespace

ExactPatterns::ExactPatterns(const std::vector<NamePattern>& patterns, std::uint8_t recursion, bool whole_paths,
                             bool ignore_case)
    : recursion_(recursion), ignore_case_(ignore_case) {
    for (std::size_t i = 0; i < patterns.size(); ++i) {
        std::string_view pattern = patterns[i].pattern;
        std::size_t name_part = patterns[i].name_part;
        // Switch r 1 finds the name part anywhere below the directory; otherwise the name part
        // alone is compared when the pattern has no directory and switch p is off.
        bool by_file_name = recursion == 1 || (recursion == 0 && name_part == 0 && !whole_paths);
        std::string_view spelt = recursion == 1 ? pattern.substr(name_part) : pattern;
        if (!spells_one_text(spelt)) {
            with_wildcards_.push_back(i);
            continue;
        }
        (by_file_name ? by_file_name_ : by_full_name_).emplace(key(spelt), i);
    }
}

std::vector<std::size_t> ExactPatterns::may_select(std::string_view full_name, std::size_t name_part) const {
    std::vector<std::size_t> found;
    auto add = [&](const Index& index, std::string_view text) {
        if (index.empty()) return;
        auto [first, last] = index.equal_range(key(text));
        for (auto at = first; at != last; ++at) found.push_back(at->second);
    };
    add(by_file_name_, full_name.substr(name_part));
    add(by_full_name_, full_name);
    // Switch r 2: a pattern also selects everything below the directory it names.
    if (recursion_ == 2)
        for (std::size_t slash = full_name.find('/'); slash != std::string_view::npos;
             slash = full_name.find('/', slash + 1))
            add(by_full_name_, full_name.substr(0, slash));
    return found;
}

// Case is folded byte by byte, as the wildcard rules compare.
std::string ExactPatterns::key(std::string_view text) const {
    std::string folded(text);
    if (ignore_case_)
        for (char& c : folded)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

}  // namespace zok
