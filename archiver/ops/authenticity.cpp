/*
 * Accepts an archive whose last bytes, padding aside, are a fixed signature and whose trailer CRC
 * values all equal one expected number. The tail is looked at first, so an archive without the
 * signature is turned down before the whole file is read.
 */
#include "ops/authenticity.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/console.h"
#include "base/messages.h"
#include "ops/trailer_constants.h"
#include "ops/trailer_crc.h"

namespace zok {
namespace {

constexpr std::size_t tail_size = 256;
constexpr std::size_t chunk_size = 16640;

bool is_pad(std::uint8_t b) { return b == 0x00 || b == 0x1A; }

}  // namespace

bool check_authenticity(FileStream& archive, std::string_view archive_name) {
    const std::uint64_t length = archive.size();
    const std::size_t tail_length = static_cast<std::size_t>(std::min<std::uint64_t>(length, tail_size));
    std::vector<std::uint8_t> tail(tail_length);
    archive.seek(length - tail_length);
    if (archive.read_block(tail.data(), tail_length) != tail_length) return false;

    std::size_t kept = tail_length;
    while (kept > 0 && is_pad(tail[kept - 1])) --kept;
    const std::size_t sig = trailer::signature.size();
    // The size test comes first, since kept - sig would wrap round if fewer bytes were left than
    // the signature has.
    if (kept < sig || !std::equal(trailer::signature.begin(), trailer::signature.end(), tail.begin() + (kept - sig))) {
        return false;
    }

    // The CRC takes in the signature but not the padding: for 1000 bytes ending in 24 pad bytes,
    // kept is 232 and remaining 976.
    std::uint64_t remaining = length - (tail_length - kept);
    archive.seek(0);
    TrailerCrc crc;
    std::vector<std::uint8_t> chunk(chunk_size);
    while (remaining > 0) {
        const std::size_t got = archive.read_block(chunk.data(), chunk_size);
        if (got == 0) break;
        const std::size_t used = static_cast<std::size_t>(std::min<std::uint64_t>(got, remaining));
        crc.add(chunk.data(), used);
        remaining -= used;
    }
    if (!std::ranges::all_of(crc.values(), [](std::uint16_t v) { return v == trailer::expected_crc; })) return false;
    print_message(msg::authentic_archive, ScreenName(archive_name));
    return true;
}

}  // namespace zok
