#include "format/member_names.h"

namespace zok {
namespace {

// Joins the components of `path` that name something below where it starts.
std::string descending_components(std::string_view path) {
    std::string out;
    std::size_t start = 0;
    while (start < path.size()) {
        std::size_t slash = path.find('/', start);
        std::string_view component = path.substr(start, slash == std::string_view::npos ? slash : slash - start);
        if (!component.empty() && component != "." && component != "..") {
            if (!out.empty()) out += '/';
            out += component;
        }
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return out;
}

// "C:/" (or "C:\\", made "/" when the header was read): a DOS absolute path. Linux has no
// drives; any other colon is part of a name.
bool has_dos_drive(std::string_view name) {
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    return name.size() >= 3 && letter(name[0]) && name[1] == ':' && name[2] == '/';
}

bool is_control(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

}  // namespace

std::string relative_stored_name(std::string_view name) { return descending_components(name); }

std::string extraction_name(std::string_view stored) {
    if (has_dos_drive(stored)) stored.remove_prefix(2);
    std::string name = descending_components(stored);
    for (char& c : name)
        if (is_control(c)) c = '_';
    if (!name.empty() && stored.back() == '/') name += '/';
    return name;
}

}  // namespace zok
