#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/settings.h"

namespace zok {

// The patterns without wildcards, by the text they must equal, so that a member is looked up
// in a few steps however many names were given; the others are tried in turn. What a look-up
// finds may select the member: the selection's own rule decides.
class ExactPatterns {
public:
    // `recursion` is switch r; `whole_paths` switch p.
    ExactPatterns(const std::vector<NamePattern>& patterns, std::uint8_t recursion, bool whole_paths, bool ignore_case);

    // The looked-up patterns that may select the member, by their place in the settings.
    std::vector<std::size_t> may_select(std::string_view full_name, std::size_t name_part) const;
    // The patterns with wildcards, in order.
    const std::vector<std::size_t>& with_wildcards() const { return with_wildcards_; }

private:
    std::string key(std::string_view text) const;

    const std::uint8_t recursion_;
    const bool ignore_case_;
    using Index = std::unordered_multimap<std::string, std::size_t>;  // a pattern's text to its place
    Index by_file_name_;
    Index by_full_name_;
    std::vector<std::size_t> with_wildcards_;
};

}  // namespace zok
