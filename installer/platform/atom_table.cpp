/*
 * Keeps one counted entry for each name, found by a linear search when adding and by number
 * otherwise.
 */
#include "atom_table.h"

#include <strings.h>

namespace inskit {

// Adding "Setup" and then "SETUP" gives the same atom with count 2 and keeps the first spelling;
// it then takes two deletes to remove it.
ATOM AtomTable::GlobalAddAtom(const std::string& name) {
    for (auto& [atom, entry] : entries_) {
        if (strcasecmp(entry.name.c_str(), name.c_str()) == 0) {
            ++entry.count;
            return atom;
        }
    }
    while (entries_.contains(next_) || next_ < 0xC000) ++next_;
    // next_ stays on this number; the next new name steps past it if it is still taken.
    entries_[next_] = {name, 1};
    return next_;
}

ATOM AtomTable::GlobalDeleteAtom(ATOM atom) {
    const auto found = entries_.find(atom);
    if (found == entries_.end()) return atom;
    if (--found->second.count == 0) entries_.erase(found);
    return 0;
}

std::optional<std::string> AtomTable::GetAtomName(ATOM atom) const {
    const auto found = entries_.find(atom);
    if (found == entries_.end()) return std::nullopt;
    return found->second.name;
}

std::size_t AtomTable::References() const {
    std::size_t sum = 0;
    for (const auto& [atom, entry] : entries_) sum += entry.count;
    return sum;
}

}  // namespace inskit
