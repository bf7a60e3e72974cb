/*
 * Prints an archive's listing as a table or, under Switch::n, as bare names. list_head clears the
 * totals and must come first, list_member prints a member and adds its sizes, and list_summary
 * prints the sums. With bare names list_member returns before it counts, and the other two print
 * nothing.
 */
#include "format/listing.h"

#include <string_view>

#include "base/console.h"
#include "base/screen_name.h"

namespace zok {
namespace {

// With the two characters of the marker this makes the 14 columns that "%14s" leaves blank when
// the name stands on its own line.
constexpr std::size_t name_columns = 12;

// Columns 14-58 of a member line: sizes, ratio, date and time.
void print_numeric_columns(std::uint64_t original, std::uint64_t packed, std::int64_t time, const TimeZone& zone) {
    // Three digits give tenths of a percent: 500 packed bytes of 1500 come out as 333, printed as
    // 33.3%.
    std::uint32_t ratio = scaled_ratio(packed, original, 3);
    LocalTime lt = to_local_time(time, zone);
    print_output("%10llu%10llu %3u.%1u%% %02d-%02d-%02d %02d:%02d:%02d", static_cast<unsigned long long>(original),
                 static_cast<unsigned long long>(packed), ratio / 10, ratio % 10, lt.year % 100, lt.month, lt.day,
                 lt.hour, lt.minute, lt.second);
}

}  // namespace

void list_head(ListingTotals& totals, const Settings& settings) {
    totals = {};
    if (settings.sw(Switch::n) != 0) return;
    print_output("  Name          Original    Packed  Ratio   Date     Time   Attr Type  CRC\n");
    print_output("--------------  --------  -------- ------ -------- -------- ---- ----- ----\n");
}

void list_member(ListingTotals& totals, const MemberHeader& header, const Settings& settings, const TimeZone& zone) {
    bool full = settings.sw(Switch::x) != 0;
    if (settings.sw(Switch::n) != 0) {
        print_output("%s\n", ScreenName(full ? std::string_view(header.full_name) : header.name()));
        return;
    }
    ScreenName name(header.name());
    if (full) {
        print_output("%s\n", ScreenName(header.full_name));
        print_output("%14s", "");
    } else {
        // Both markers are two characters wide, so the names stay aligned.
        OwnText marker = header.name_part > 0 ? "+ " : "  ";
        if (name.width() > name_columns) {
            // Too long for its columns: the name gets a line of its own, as with V.
            print_output("%s%s\n%14s", marker, name, "");
        } else {
            print_output("%s%s", marker, name.padded(name_columns));
        }
    }
    print_numeric_columns(header.original_size, header.packed_size, header.time, zone);
    std::uint16_t attribute = header.attribute;
    // 0x21 prints as "a--o"; the last place shows 'w' instead of a dash when its bit is clear.
    print_output(" %c%c%c%c %s ", attribute & 0x20 ? 'a' : '-', attribute & 0x04 ? 's' : '-',
                 attribute & 0x02 ? 'h' : '-', attribute & 0x01 ? 'o' : 'w', ScreenName(header.method_id()));
    if (header.level == -1)
        print_output("****\n");
    else
        print_output("%04X\n", header.file_crc);
    ++totals.members;
    totals.original_size += header.original_size;
    totals.packed_size += header.packed_size;
}

void list_summary(const ListingTotals& totals, std::int64_t archive_time, const Settings& settings,
                  const TimeZone& zone) {
    if (settings.sw(Switch::n) != 0) return;
    if (totals.members == 0) {
        print_output("  no file\n");
        return;
    }
    // This rule ends after the time column, since the sums have no attribute, type or CRC.
    print_output("--------------  --------  -------- ------ -------- --------\n");
    print_output("   %3llu files  ", static_cast<unsigned long long>(totals.members));
    print_numeric_columns(totals.original_size, totals.packed_size, archive_time, zone);
    print_output("\n");
}

// Gives numerator * 10^digits / denominator, rounded to the nearest whole number. Powers of ten
// that the numerator has no room for are taken out of the denominator instead, at the cost of its
// last digits.
std::uint32_t scaled_ratio(std::uint64_t numerator, std::uint64_t denominator, unsigned digits) {
    unsigned steps = 0;
    // Below this limit ten times the numerator still fits 32 bits. For 1000000000 of 2000000000 no
    // step passes, so the denominator shrinks to 2000000 and the result is 500.
    for (; steps < digits && numerator < 0x19999999; ++steps) numerator *= 10;
    for (; steps < digits; ++steps) denominator /= 10;
    // Reached for an empty original, and also when the divisions above have brought a small
    // denominator down to 0.
    if (denominator == 0) return 0;
    return static_cast<std::uint32_t>((numerator + denominator / 2) / denominator);
}

}  // namespace zok
