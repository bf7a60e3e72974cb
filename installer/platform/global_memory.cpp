/*
 * Hands out zero-filled blocks under non-zero handles; a locked span points into the block and
 * ends with GlobalFree, whatever the lock count.
 */
#include "global_memory.h"

namespace inskit {

HGLOBAL GlobalMemory::GlobalAlloc(unsigned /*flags*/, std::size_t size) {
    // The limit leaves a non-zero handle free, so the search below ends.
    if (blocks_.size() >= 0xFFFE) return 0;
    while (next_ == 0 || blocks_.contains(next_)) ++next_;
    blocks_[next_] = {std::vector<std::uint8_t>(size), 0};
    return next_++;
}

std::span<std::uint8_t> GlobalMemory::GlobalLock(HGLOBAL block) {
    const auto found = blocks_.find(block);
    if (found == blocks_.end()) return {};
    ++found->second.locks;
    return found->second.bytes;
}

bool GlobalMemory::GlobalUnlock(HGLOBAL block) {
    const auto found = blocks_.find(block);
    if (found == blocks_.end() || found->second.locks == 0) return false;
    // True means still locked: after two locks, the first unlock answers true and the second
    // false.
    return --found->second.locks > 0;
}

HGLOBAL GlobalMemory::GlobalFree(HGLOBAL block) { return blocks_.erase(block) == 1 ? 0 : block; }

}  // namespace inskit
