#pragma once

#include "window_types.h"

#include <map>
#include <optional>
#include <string>

namespace inskit {

// The global atom table: counted strings, equal ignoring case.
class AtomTable {
public:
    ATOM GlobalAddAtom(const std::string& name);
    // Answers 0 on success, the atom when it was not in the table.
    ATOM GlobalDeleteAtom(ATOM atom);
    std::optional<std::string> GetAtomName(ATOM atom) const;
    // Sum of the counts of all atoms in the table.
    std::size_t References() const;

private:
    struct Entry {
        std::string name;
        std::size_t count;
    };
    std::map<ATOM, Entry> entries_;
    ATOM next_ = 0xC000;
};

}  // namespace inskit
