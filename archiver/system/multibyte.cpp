/*
 * Measures how many bytes of a string one character takes, by a Shift_JIS rule or a UTF-8 one; the
 * locale variables choose the rule unless set_double_byte_locale has forced it.
 */
#include "system/multibyte.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <string>

namespace zok {
namespace {

std::optional<bool> forced;

bool locale_is_shift_jis() {
    for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(var);
        // An empty variable counts as unset. The first one with a value decides alone, even if a
        // later one names Shift_JIS.
        if (value == nullptr || *value == '\0') continue;
        std::string v(value);
        std::transform(v.begin(), v.end(), v.begin(), [](unsigned char c) { return std::tolower(c); });
        return v.find("sjis") != std::string::npos || v.find("shift_jis") != std::string::npos ||
               v.find("cp932") != std::string::npos;
    }
    return false;
}

bool double_byte() {
    // Read once, so a later change of the environment has no effect.
    static const bool from_locale = locale_is_shift_jis();
    return forced.value_or(from_locale);
}

}  // namespace

void set_double_byte_locale(bool on) { forced = on; }

std::size_t char_length(std::string_view s, std::size_t i) {
    auto b = static_cast<unsigned char>(s[i]);
    std::size_t want = 1;
    if (double_byte()) {
        if ((b >= 0x80 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFD)) want = 2;
    } else if (b >= 0xC2 && b <= 0xF4) {
        want = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
        // A broken sequence counts byte by byte.
        for (std::size_t k = 1; k < want; ++k)
            if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
    }
    // A Shift_JIS lead byte that ends s counts as 1. The caller must keep i below s.size().
    return std::min(want, s.size() - i);
}

}  // namespace zok
