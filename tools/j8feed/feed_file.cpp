/*
 * Turns a text feed into appointments, and appointments into fixed-size records. ReadFeed checks
 * time, kind and text of a line in that order and stops at the first bad line, so the caller gets
 * either the whole list or one error. Words quoted in an error pass through Shown first.
 * BuildBlock does no checks and relies on the text limit that ReadFeed enforces.
 */
#include "feed_file.h"

#include "ansi.h"

#include <QString>
#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace j8feed {
namespace {

// Five header bytes plus kTextSize bytes of text: 5 + 255 = 260.
constexpr std::size_t kRecordSize = 260;
constexpr std::size_t kTextSize = 255;

constexpr std::array<std::pair<std::string_view, std::uint8_t>, 4> kKinds = {{
    {"W", 0x01},
    {"A", 0x02},
    {"WA", 0x03},
    {"-", 0x00},
}};

bool Digits(std::string_view text) {
    // all_of is true for an empty range, so emptiness needs its own test.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Takes one or two hour digits but exactly two minute digits: "7:05" passes, "07:5" and "0705" do
// not. Digits runs before stoi, which therefore cannot throw.
std::optional<std::pair<int, int>> ReadTime(std::string_view word) {
    const std::size_t colon = word.find(':');
    if (colon == std::string_view::npos || colon == 0 || colon > 2 || word.size() != colon + 3) return std::nullopt;
    const std::string_view hour = word.substr(0, colon);
    const std::string_view minute = word.substr(colon + 1);
    if (!Digits(hour) || !Digits(minute)) return std::nullopt;
    const int hours = std::stoi(std::string(hour));
    const int minutes = std::stoi(std::string(minute));
    if (hours > 23 || minutes > 59) return std::nullopt;
    return std::pair{hours, minutes};
}

// The match is exact and case-sensitive, so "AW" or "w" gives nullopt.
std::optional<std::uint8_t> ReadKind(std::string_view word) {
    for (const auto& [name, bits] : kKinds)
        if (word == name) return bits;
    return std::nullopt;
}

// The length of the valid UTF-8 character at the start of `bytes`; 0 when none starts there.
std::size_t CharacterLength(std::string_view bytes) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    // Needs at least one byte; Shown calls this only while some are left.
    const unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    // These limits apply to the second byte only, and some lead bytes narrow them. ED A0 80 fails
    // because A0 is above 9F.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // overlong
        if (lead == 0xED) high = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;   // overlong
        if (lead == 0xF4) high = 0x8F;  // beyond U+10FFFF
    } else {
        return 0;
    }
    // The size test comes first, so a character cut off at the end is rejected without reading
    // past it.
    if (bytes.size() < length || byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if ((byte(i) & 0xC0) != 0x80) return 0;
    return length;
}

std::string Octal(unsigned char byte) {
    // Three digits of 2, 3 and 3 bits: 0xFF gives 3, 7, 7.
    return {'\\', static_cast<char>('0' + (byte >> 6)), static_cast<char>('0' + ((byte >> 3) & 7)),
            static_cast<char>('0' + (byte & 7))};
}

}  // namespace

std::string Shown(std::string_view bytes) {
    std::string shown;
    while (!bytes.empty()) {
        const auto byte = static_cast<unsigned char>(bytes.front());
        const std::size_t length = CharacterLength(bytes);
        if (byte == '\\')
            shown += "\\\\";
        else if (length == 0 || byte < 0x20 || byte == 0x7F)
            shown += Octal(byte);
        else
            shown += bytes.substr(0, length);
        // An invalid byte is skipped alone, so the byte after it is judged afresh and may start a
        // valid character.
        bytes.remove_prefix(std::max<std::size_t>(length, 1));
    }
    return shown;
}

std::variant<std::vector<Appointment>, FeedError> ReadFeed(std::istream& in, const std::string& fileName) {
    std::vector<Appointment> appointments;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // getline removes only the LF, so a CR LF line end leaves its CR here.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        const auto fail = [&](const std::string& what) {
            return FeedError{Shown(fileName) + ":" + std::to_string(number) + ": " + what};
        };
        // min turns npos into the line's length, so a word without a following space runs to the
        // end. Words are split at single spaces: a leading space gives an empty time and a doubled
        // one an empty kind, and both are errors.
        const std::size_t timeEnd = std::min(line.find(' '), line.size());
        const std::string timeWord = line.substr(0, timeEnd);
        const auto time = ReadTime(timeWord);
        if (!time) return fail("bad time '" + Shown(timeWord) + "' (expected HH:MM from 00:00 to 23:59)");
        if (timeEnd >= line.size()) return fail("kind missing after the time (expected W, A, WA or -)");
        const std::size_t kindEnd = std::min(line.find(' ', timeEnd + 1), line.size());
        const std::string kindWord = line.substr(timeEnd + 1, kindEnd - timeEnd - 1);
        const auto kind = ReadKind(kindWord);
        if (!kind) return fail("bad kind '" + Shown(kindWord) + "' (expected W, A, WA or -)");
        // Everything after the second space is text, further spaces included; without that space
        // the text is empty.
        const std::string text = kindEnd < line.size() ? line.substr(kindEnd + 1) : std::string();
        const QString unicode = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        const auto ansi = desktop::UnicodeToAnsi(unicode.toStdU16String());
        // fromUtf8 puts replacement characters for invalid bytes instead of failing, so converting
        // back and comparing finds broken input.
        if (!ansi || unicode.toUtf8() != QByteArray::fromStdString(text))
            return fail("text has characters outside code page 1252 (the file must be UTF-8)");
        // Counts converted bytes, not UTF-8 ones: 255 times "é" is 510 bytes in the file and still
        // fits.
        if (ansi->size() > kTextSize) return fail("text longer than 255 characters");
        appointments.push_back(
            {*kind, static_cast<std::uint8_t>(time->first), static_cast<std::uint8_t>(time->second), *ansi});
    }
    return appointments;
}

std::vector<std::uint8_t> BuildBlock(const std::vector<Appointment>& appointments) {
    // Zero-filled, so the bytes after a short text stay 0. An empty list gives an empty block with
    // no marked record.
    std::vector<std::uint8_t> block(appointments.size() * kRecordSize, 0);
    for (std::size_t i = 0; i < appointments.size(); ++i) {
        const Appointment& a = appointments[i];
        const auto record = block.begin() + static_cast<std::ptrdiff_t>(i * kRecordSize);
        record[0] = i + 1 == appointments.size() ? 1 : 0;
        record[1] = a.kind;
        record[2] = a.hour;
        record[3] = a.minute;
        // One byte holds the length, hence the limit of 255.
        record[4] = static_cast<std::uint8_t>(a.ansiText.size());
        std::copy(a.ansiText.begin(), a.ansiText.end(), record + 5);
    }
    return block;
}

}  // namespace j8feed
