#include "format/listing.h"

#include <cstdio>
#include <string>

#include "base/console.h"
#include "system/multibyte.h"

namespace zok {
namespace {

constexpr std::size_t name_columns = 12;

// Columns 14-58 of a member line: sizes, ratio, date and time.
std::string numeric_columns(std::uint64_t original, std::uint64_t packed, std::int32_t time, const TimeZone& zone) {
    std::uint32_t ratio = scaled_ratio(packed, original, 3);
    LocalTime lt = to_local_time(time, zone);
    char text[80];
    std::snprintf(text, sizeof text, "%10llu%10llu %3u.%1u%% %02d-%02d-%02d %02d:%02d:%02d",
                  static_cast<unsigned long long>(original), static_cast<unsigned long long>(packed), ratio / 10,
                  ratio % 10, lt.year % 100, lt.month, lt.day, lt.hour, lt.minute, lt.second);
    return text;
}

std::string attribute_letters(std::uint16_t attribute) {
    return {attribute & 0x20 ? 'a' : '-', attribute & 0x04 ? 's' : '-', attribute & 0x02 ? 'h' : '-',
            attribute & 0x01 ? 'o' : 'w'};
}

// Foreign method bytes may be anything; a control byte would end or garble the line.
std::string printable_method(const MemberHeader& header) {
    std::string method(header.method_id());
    for (char& c : method)
        if (static_cast<unsigned char>(c) < 0x20) c = '?';
    return method;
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
        print_output("%s\n", full ? header.full_name.c_str() : std::string(header.name()).c_str());
        return;
    }
    std::string line = !full && header.name_part > 0 ? "+ " : "  ";
    std::string name(header.name());
    if (full) {
        print_output("%s\n", header.full_name.c_str());
        line.append(name_columns, ' ');
    } else if (std::size_t width = display_width(name); width > name_columns) {
        // Too long for its columns: the name gets a line of its own, as with V.
        print_output("%s%s\n", line.c_str(), name.c_str());
        line.assign(2 + name_columns, ' ');
    } else {
        line += name;
        line.append(name_columns - width, ' ');
    }
    line += numeric_columns(header.original_size, header.packed_size, header.time, zone);
    char crc[5];
    std::snprintf(crc, sizeof crc, "%04X", header.file_crc);
    line += ' ' + attribute_letters(header.attribute) + ' ' + printable_method(header) + ' ' +
            (header.level == -1 ? "****" : crc);
    print_output("%s\n", line.c_str());
    ++totals.members;
    totals.original_size += header.original_size;
    totals.packed_size += header.packed_size;
}

void list_summary(const ListingTotals& totals, std::int32_t archive_time, const Settings& settings,
                  const TimeZone& zone) {
    if (settings.sw(Switch::n) != 0) return;
    if (totals.members == 0) {
        print_output("  no file\n");
        return;
    }
    print_output("--------------  --------  -------- ------ -------- --------\n");
    print_output("   %3llu files  %s\n", static_cast<unsigned long long>(totals.members),
                 numeric_columns(totals.original_size, totals.packed_size, archive_time, zone).c_str());
}

std::uint32_t scaled_ratio(std::uint64_t numerator, std::uint64_t denominator, unsigned digits) {
    unsigned steps = 0;
    for (; steps < digits && numerator < 0x19999999; ++steps) numerator *= 10;
    for (; steps < digits; ++steps) denominator /= 10;
    if (denominator == 0) return 0;
    return static_cast<std::uint32_t>((numerator + denominator / 2) / denominator);
}

}  // namespace zok
