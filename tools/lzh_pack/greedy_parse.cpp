/*
 * Packs data by taking the longest match found at each position, or a literal when none reaches
 * three bytes. Earlier positions are chained by hash: head has the newest, previous leads to older
 * ones. Positions enter the chains only once coded, so candidates lie before i.
 */
#include "greedy_parse.h"

#include <algorithm>

#include "qz2_writer.h"

namespace zok {
namespace {

constexpr int hash_bits = 12;
// Bounds the search on repetitive data, at the price of perhaps missing a longer match.
constexpr int chain_limit = 512;

std::uint32_t hash3(const std::vector<std::uint8_t>& d, std::size_t i) {
    // Keeps the top 12 bits of the product, an index below head's 4096 entries.
    return ((static_cast<std::uint32_t>(d[i]) << 16 | static_cast<std::uint32_t>(d[i + 1]) << 8 | d[i + 2]) *
            2654435761u) >>
           (32 - hash_bits);
}

}  // namespace

std::vector<std::uint8_t> pack_qz2(const std::vector<std::uint8_t>& data, unsigned dictionary_bits) {
    const std::size_t window = std::size_t{1} << dictionary_bits;
    constexpr std::size_t none = static_cast<std::size_t>(-1);
    std::vector<std::size_t> head(std::size_t{1} << hash_bits, none);
    std::vector<std::size_t> previous(data.size(), none);
    const auto insert = [&](std::size_t i) {
        if (i + 3 > data.size()) return;
        const std::uint32_t hash = hash3(data, i);
        previous[i] = head[hash];
        head[hash] = i;
    };

    Qz2Writer writer(dictionary_bits);
    std::size_t i = 0;
    while (i < data.size()) {
        std::size_t best_length = 0;
        std::size_t best_from = 0;
        if (i + 3 <= data.size()) {
            const std::size_t limit = std::min<std::size_t>(Qz2Writer::longest_match, data.size() - i);
            std::size_t candidate = head[hash3(data, i)];
            // Chains run from new to old, so the first candidate beyond the window ends the
            // search.
            for (int steps = 0; candidate != none && i - candidate <= window && steps < chain_limit; ++steps) {
                // Compares from the first byte, as different bytes can share a hash.
                std::size_t n = 0;
                while (n < limit && data[candidate + n] == data[i + n]) ++n;
                if (n > best_length) {
                    best_length = n;
                    best_from = candidate;
                }
                candidate = previous[candidate];
            }
        }
        if (best_length >= 3) {
            writer.put_match(static_cast<int>(best_length), static_cast<std::uint32_t>(i - best_from - 1));
            // Later matches may start inside this one.
            for (std::size_t k = 0; k < best_length; ++k) insert(i + k);
            i += best_length;
        } else {
            writer.put_literal(data[i]);
            insert(i);
            ++i;
        }
    }
    return writer.finish();
}

}  // namespace zok
