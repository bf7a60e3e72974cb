#pragma once
#include <cstdint>

#include "base/settings.h"
#include "format/member_header.h"
#include "format/time_stamp.h"

namespace zok {

// Running totals of one listing.
struct ListingTotals {
    std::uint64_t members = 0;
    std::uint64_t original_size = 0;  // sums over the whole archive: beyond 4 GiB
    std::uint64_t packed_size = 0;
};

// Resets the totals; with switch n = 0 prints the two head lines.
void list_head(ListingTotals& totals, const Settings& settings);
// One member line (with switch x its full name on a line of its own first); with switch n
// only the name.
void list_member(ListingTotals& totals, const MemberHeader& header, const Settings& settings, const TimeZone& zone);
// The summary, dated with the archive file's own time; nothing with switch n.
void list_summary(const ListingTotals& totals, std::int64_t archive_time, const Settings& settings,
                  const TimeZone& zone);

// numerator * 10^digits / denominator, rounded half up, without overflow; 0 when the
// denominator runs out.
std::uint32_t scaled_ratio(std::uint64_t numerator, std::uint64_t denominator, unsigned digits);

}  // namespace zok
