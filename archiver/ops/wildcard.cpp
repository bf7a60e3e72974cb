/*
 * Matches DOS-style patterns against names with slashes in one pass from left to right, without
 * going back. `match_wildcard` tells how much of the text the pattern used up, which may be only a
 * leading part; `selects_fully` demands all of it.
 */
#include "ops/wildcard.h"

#include "base/multibyte.h"

namespace zok {
namespace {

bool same_char(char a, char b, bool ignore_case) {
    if (a == b) return true;
    if (!ignore_case) return false;
    // Only ASCII letters are folded.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(a) == lower(b);
}

// A name part "*.*" means every name: DOS names had at most one dot, Linux names have many.
bool is_every_name(std::string_view pattern, std::size_t at) {
    return pattern.substr(at) == "*.*" && (at == 0 || pattern[at - 1] == '/');
}

}  // namespace

std::optional<std::size_t> match_wildcard(std::string_view pattern, std::string_view text, bool ignore_case) {
    std::size_t t = 0;
    for (std::size_t at = 0; at < pattern.size(); ++at) {
        char p = pattern[at];
        bool at_end = t >= text.size();
        if (p == '*' && is_every_name(pattern, at)) {
            p = '+';
            at = pattern.size() - 1;
        }
        switch (p) {
        case '.':
            // A dot may match nothing at the end of a name, so "*." takes "README".
            if (at_end || text[t] == '/') break;
            if (text[t] != '.') return std::nullopt;
            ++t;
            break;
        case '?':
            // A question mark may also match nothing: "a?.c" takes "a.c".
            if (at_end || text[t] == '.' || text[t] == '/') break;
            ++t;
            break;
        // The star stops at a dot, so "*.c" fails on "a.b.c", where `c` meets `b`.
        case '*':
            while (t < text.size() && text[t] != '.' && text[t] != '/') ++t;
            break;
        case '+':
            while (t < text.size() && text[t] != '/') ++t;
            break;
        default:
            if (at_end || !same_char(p, text[t], ignore_case)) return std::nullopt;
            ++t;
        }
    }
    return t;
}

bool selects_fully(std::string_view pattern, std::string_view text, bool ignore_case) {
    auto end = match_wildcard(pattern, text, ignore_case);
    // "sub" matches the first 3 characters of "sub/a.c", which is not enough here.
    return end && *end == text.size();
}

std::size_t name_part_of(std::string_view path) {
    std::size_t slash = path.rfind('/');
    return slash != std::string_view::npos ? slash + 1 : 0;
}

std::string to_slashes(std::string_view path) {
    std::string out(path);
    convert_separators(out, '/');
    return out;
}

std::string upper_cased(std::string_view text) {
    std::string out(text);
    for (std::size_t i = 0; i < out.size();) {
        // Multibyte characters are stepped over whole, since a later byte of one could look like a
        // small letter.
        std::size_t n = char_length(out, i);
        if (n == 1 && out[i] >= 'a' && out[i] <= 'z') out[i] = static_cast<char>(out[i] - 'a' + 'A');
        i += n;
    }
    return out;
}

}  // namespace zok
