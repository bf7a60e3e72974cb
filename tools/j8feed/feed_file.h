#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace j8feed {

// One appointment of today, as the calendar program hands it over.
struct Appointment {
    std::uint8_t kind;  // bit 0: alarm, bit 1: program start
    std::uint8_t hour;
    std::uint8_t minute;
    std::string ansiText;  // code page 1252, at most 255 bytes
};

// A text for the terminal, as zok shows names: a control character or a byte
// that is not part of a valid UTF-8 character is written as a backslash and
// three octal digits ("\377"), a backslash as "\\".
std::string Shown(std::string_view bytes);

// "FILE:LINE: what is wrong", every piece of the file shown as Shown() does.
struct FeedError {
    std::string message;
};

// Lines "HH:MM KIND TEXT", KIND one of W, A, WA, -; empty lines are skipped.
std::variant<std::vector<Appointment>, FeedError> ReadFeed(std::istream& in, const std::string& fileName);

// The hand-over block: 260-byte records, the last one marked.
std::vector<std::uint8_t> BuildBlock(const std::vector<Appointment>& appointments);

}  // namespace j8feed
