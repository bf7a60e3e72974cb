/*
 * Decides whether names are Shift_JIS or UTF-8 and walks them character by character under that
 * rule. Two measures exist: char_length is lenient and returns at least 1, so loops over damaged
 * names still advance, while valid_char_length returns 0 for malformed bytes. Width and separator
 * handling use the lenient one, is_valid_text the strict one.
 */
#include "base/multibyte.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <string>

namespace zok {
namespace {

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool is_shift_jis_codeset(std::string_view codeset) {
    constexpr std::array<std::string_view, 7> names{"SHIFT_JIS", "SHIFT-JIS",   "SJIS",    "CP932",
                                                    "MS932",     "WINDOWS-31J", "MS_KANJI"};
    std::string name = upper(codeset);
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The codeset part of a locale name ("ja_JP.SJIS@x" gives "SJIS"), for locales the
// system does not have installed.
std::string_view codeset_of_name(std::string_view locale_name) {
    auto dot = locale_name.find('.');
    if (dot == std::string_view::npos) return {};
    auto rest = locale_name.substr(dot + 1);
    return rest.substr(0, rest.find('@'));
}

// Asks the system for the locale's codeset without changing the program's own locale. If that
// locale cannot be loaded, the variable names are parsed instead; whatever is not recognised as
// Shift_JIS counts as UTF-8.
NameEncoding detect_encoding() {
    if (locale_t loc = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr))) {
        // Compared before freelocale, since the codeset string may belong to the locale object.
        bool sjis = is_shift_jis_codeset(::nl_langinfo_l(CODESET, loc));
        ::freelocale(loc);
        return sjis ? NameEncoding::shift_jis : NameEncoding::utf8;
    }
    // The first non-empty variable decides, even if it names no codeset: LC_ALL=ja_JP gives UTF-8
    // whatever LANG says.
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value)
            return is_shift_jis_codeset(codeset_of_name(value)) ? NameEncoding::shift_jis : NameEncoding::utf8;
    }
    return NameEncoding::utf8;
}

bool is_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Well-formed UTF-8 only: no overlong forms, no surrogates, nothing beyond U+10FFFF.
std::size_t utf8_length(std::string_view text, std::size_t i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
    unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    // 0xC0 and 0xC1 could only start overlong forms, and leads above 0xF4 would pass U+10FFFF.
    std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                         : lead >= 0xE0 && lead <= 0xEF ? 3
                         : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                        : 0;
    // Must precede the loop, which reads up to length bytes from i.
    if (length == 0 || i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k)
        if (!is_continuation(byte(k))) return 0;
    // The second byte settles the remaining range limits: ED A0 80 would be the surrogate U+D800,
    // and 0xA0 > 0x9F rejects it.
    unsigned char second = byte(1);
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90) ||
        (lead == 0xF4 && second > 0x8F))
        return 0;
    return length;
}

// Wider than shift_jis_length allows: 0x80 and 0xFD group two bytes here but are malformed there.
bool is_shift_jis_lead(unsigned char c) { return (c >= 0x80 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFD); }

std::size_t shift_jis_length(std::string_view text, std::size_t i) {
    auto lead = static_cast<unsigned char>(text[i]);
    // 0xA1 to 0xDF are the single-byte half-width katakana.
    if (lead < 0x80 || (lead >= 0xA1 && lead <= 0xDF)) return 1;
    if (lead == 0x80 || lead == 0xA0 || lead > 0xFC || i + 1 >= text.size()) return 0;
    auto trail = static_cast<unsigned char>(text[i + 1]);
    return trail >= 0x40 && trail <= 0xFC && trail != 0x7F ? 2 : 0;
}

}  // namespace

NameEncoding name_encoding() {
    static const NameEncoding encoding = detect_encoding();
    return encoding;
}

std::size_t char_length(std::string_view text, std::size_t i, NameEncoding encoding) {
    // A lead byte at the end counts as one byte, so a step never passes the end of the text.
    if (i + 1 >= text.size()) return 1;
    if (encoding == NameEncoding::shift_jis) return is_shift_jis_lead(static_cast<unsigned char>(text[i])) ? 2 : 1;
    return std::max<std::size_t>(utf8_length(text, i), 1);
}

std::size_t valid_char_length(std::string_view text, std::size_t i, NameEncoding encoding) {
    return encoding == NameEncoding::shift_jis ? shift_jis_length(text, i) : utf8_length(text, i);
}

bool is_valid_text(std::string_view text, NameEncoding encoding) {
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = valid_char_length(text, i, encoding);
        // Also keeps the loop from standing still on a length of 0.
        if (length == 0) return false;
        i += length;
    }
    return true;
}

std::size_t display_width(std::string_view text, NameEncoding encoding) {
    std::size_t width = 0;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = char_length(text, i, encoding);
        width += encoding == NameEncoding::shift_jis ? length : 1;
        i += length;
    }
    return width;
}

std::size_t convert_separators(std::string& path, char to, NameEncoding encoding) {
    std::size_t name_start = 0;
    for (std::size_t i = 0; i < path.size();) {
        std::size_t length = char_length(path, i, encoding);
        char c = path[i];
        // Only whole one-byte characters are tested. In Shift_JIS the bytes 83 5C 5C 41 hold a
        // two-byte character, a separator at 2 and the name from 3; the first 5C stays untouched.
        // 0xFF starts no longer character in either encoding.
        if (length == 1 && (c == '\\' || c == '/' || static_cast<unsigned char>(c) == 0xFF)) {
            path[i] = to;
            name_start = i + 1;
        }
        i += length;
    }
    return name_start;
}

}  // namespace zok
