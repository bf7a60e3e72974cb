#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "base/block_report.h"
#include "base/fatal.h"
#include "base/progress.h"

namespace zok {
namespace {

// Every block of an item reported on a terminal: the row holds at most the line's width of
// marks, one over each dot.
TEST(ProgressState, AnItemsBlocksFillTheRowUpToTheLinesWidth) {
    struct Case {
        std::uint32_t blocks;
        std::uint8_t long_names;
        long marks;
    } cases[] = {{0, 0, 0}, {10, 0, 10}, {57, 0, 57}, {100, 0, 57}, {1000, 0, 57}, {100, 1, 67}, {66, 1, 66}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blocks);
        Settings settings;
        settings.switches[Switch::l] = c.long_names;
        RunStatus status;
        ProgressState progress(settings, status);
        testing::internal::CaptureStderr();
        progress.begin_item("Melting", "X", "X");
        progress.start_indicator(false, false, c.blocks * 8192, 13);
        progress.reset_ticks();
        for (std::uint32_t i = 0; i < c.blocks; ++i) progress.indicator_tick('o');
        const std::string console = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(console.begin(), console.end(), 'o'), c.marks);
        EXPECT_EQ(std::count(console.begin(), console.end(), '.'), c.marks);
    }
}

struct BlockCount final : BlockReport {
    int blocks = 0;
    void block_done() override { ++blocks; }
};

// The break is taken at a block whether anyone listens or not, before the block is reported.
TEST(FinishBlock, APendingBreakEndsTheRunBeforeTheReport) {
    BlockCount count;
    finish_block(&count);
    EXPECT_EQ(count.blocks, 1);
    for (BlockReport* report : {static_cast<BlockReport*>(&count), static_cast<BlockReport*>(nullptr)}) {
        note_break_signal();
        try {
            finish_block(report);
            FAIL() << "the break went unnoticed";
        } catch (const FatalError& e) {
            EXPECT_EQ(e.kind, Failure::ctrl_break);
        }
        EXPECT_FALSE(break_pending());
    }
    EXPECT_EQ(count.blocks, 1);
}

}  // namespace
}  // namespace zok
