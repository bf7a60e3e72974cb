#pragma once

#include "base/block_report.h"
#include "base/progress.h"

namespace zok {

// The marks a block leaves on the indicator: coded by the codec, or copied as it is.
inline constexpr char coded_block_mark = 'o';
inline constexpr char copied_block_mark = 'c';

// Shows the blocks of the item's data as they are reported, as ticks of its indicator.
class IndicatorTicks final : public BlockReport {
public:
    IndicatorTicks(ProgressState& progress, char mark) : progress_(progress), mark_(mark) {}

    void block_done() override { progress_.indicator_tick(mark_); }

private:
    ProgressState& progress_;
    char mark_;
};

}  // namespace zok
