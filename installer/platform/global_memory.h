#pragma once

#include "window_types.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <vector>

namespace inskit {

// Global memory blocks, reached by handle.
class GlobalMemory {
public:
    // 0 when the block cannot be had.
    HGLOBAL GlobalAlloc(unsigned flags, std::size_t size);
    // Empty when the handle is not a block.
    std::span<std::uint8_t> GlobalLock(HGLOBAL block);
    bool GlobalUnlock(HGLOBAL block);
    // Answers 0 on success, the handle when it was not a block.
    HGLOBAL GlobalFree(HGLOBAL block);
    std::size_t Blocks() const { return blocks_.size(); }

private:
    struct Block {
        std::vector<std::uint8_t> bytes;
        unsigned locks = 0;
    };
    std::map<HGLOBAL, Block> blocks_;
    HGLOBAL next_ = 1;
};

}  // namespace inskit
