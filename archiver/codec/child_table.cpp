/*
 * Sizes and empties the bucket table that holds the tree's edges.
 */
#include "codec/child_table.h"

#include <algorithm>

namespace zok {

// For 4096 edges: 1024 buckets, mask 1023, shift 22, so the hash's top 10 bits pick the bucket.
ChildTable::ChildTable(unsigned edges)
    : buckets_(2 * edges / lane_count), mask_(2 * edges / lane_count - 1),
      shift_(32 - static_cast<unsigned>(std::countr_zero(2 * edges / lane_count))) {}

void ChildTable::clear() { std::fill(buckets_.begin(), buckets_.end(), Bucket{}); }

}  // namespace zok
