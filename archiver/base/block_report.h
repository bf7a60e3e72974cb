#pragma once

#include "base/fatal.h"

namespace zok {

// Where work that moves data in blocks (the codec, a copy) tells how far it got: once per
// block, the last one perhaps shorter. How that is shown is the listener's business.
class BlockReport {
public:
    virtual void block_done() = 0;

protected:
    ~BlockReport() = default;
};

// One more block is through. A pending break ends the run here, whether anyone listens or not.
inline void finish_block(BlockReport* report) {
    check_break();
    if (report != nullptr) report->block_done();
}

}  // namespace zok
