/*
 * Keeps Huffman trees in order while symbols are counted. Nodes are numbered from the root with
 * weights that never rise, and neighbours of equal weight share a block led by the lowest-numbered
 * node. Counting climbs from a leaf to the root, and promote moves each node to the front of its
 * block before adding one, so the order survives. When the total reaches 0x8000, the leaf weights
 * are halved and the tree is rebuilt.
 */
#include "codec/adaptive_model.h"

namespace zok {

void AdaptiveModel::init_char_model(int symbol_count, int longest_match) {
    symbol_count_ = symbol_count;
    const int n = symbol_count;
    for (int i = 0; i < block_count; ++i) free_blocks_[i] = i;
    tree_block_.fill(0);
    for (int i = 0; i < n; ++i) {
        // For n = 4 the leaves are nodes 6 down to 3 with weight 1; the loop below joins 6 and 5
        // into node 2, 4 and 3 into node 1, and those two into root 0 with weight 4.
        const int leaf = 2 * n - 2 - i;
        tree_freq_[leaf] = 1;
        tree_child_[leaf] = ~i;
        symbol_leaf_[i] = leaf;
        tree_block_[leaf] = 1;
    }
    block_leader_[1] = n - 1;
    // Labels 0 and 1 are in use: 0 marks nodes outside a tree, which lets promote look at x + 1
    // even for the last node.
    free_blocks_top_ = 2;
    for (int j = n - 2, i = 2 * n - 2; j >= 0; --j, i -= 2) {
        tree_freq_[j] = tree_freq_[i] + tree_freq_[i - 1];
        tree_child_[j] = i;
        tree_parent_[i] = j;
        tree_parent_[i - 1] = j;
        tree_block_[j] = tree_freq_[j] == tree_freq_[j + 1] ? tree_block_[j + 1] : take_block();
        block_leader_[tree_block_[j]] = j;
    }
    escape_symbol_ = n < 254 + longest_match ? n - 1 : no_escape;
}

int AdaptiveModel::take_block() { return free_blocks_[free_blocks_top_++]; }

void AdaptiveModel::give_back_block(int b) { free_blocks_[--free_blocks_top_] = b; }

// After a child value has moved to `node`, the nodes below must point back to it.
void AdaptiveModel::relink(int node) {
    const int c = tree_child_[node];
    if (c < 0) {
        symbol_leaf_[~c] = node;
    } else {
        tree_parent_[c] = node;
        tree_parent_[c - 1] = node;
    }
}

int AdaptiveModel::promote(int x) {
    const int b = tree_block_[x];
    const int y = block_leader_[b];
    if (y != x) {
        std::swap(tree_child_[x], tree_child_[y]);
        relink(x);
        relink(y);
        x = y;
    } else if (tree_block_[x + 1] != b) {
        // Alone in its block, x keeps its label unless the new weight equals that of the node
        // before it, whose block it then joins.
        ++tree_freq_[x];
        if (tree_freq_[x] == tree_freq_[x - 1]) {
            give_back_block(b);
            tree_block_[x] = tree_block_[x - 1];
        }
        return tree_parent_[x];
    }
    ++block_leader_[b];
    ++tree_freq_[x];
    if (tree_freq_[x] == tree_freq_[x - 1]) {
        tree_block_[x] = tree_block_[x - 1];
    } else {
        tree_block_[x] = take_block();
        block_leader_[tree_block_[x]] = x;
    }
    return tree_parent_[x];
}

void AdaptiveModel::count_char(int symbol) {
    if (tree_freq_[0] == 0x8000) rebuild_model(0, 2 * symbol_count_ - 1);
    ++tree_freq_[0];
    for (int x = symbol_leaf_[symbol]; x != 0;) x = promote(x);
}

void AdaptiveModel::rebuild_model(int first, int end) {
    int j = first;
    for (int n = first; n < end; ++n) {
        if (tree_child_[n] < 0) {
            // Rounding up keeps a weight of 1 from dropping to 0.
            tree_freq_[j] = (tree_freq_[n] + 1) / 2;
            tree_child_[j] = tree_child_[n];
            ++j;
        }
        if (block_leader_[tree_block_[n]] == n) give_back_block(tree_block_[n]);
    }
    --j;
    const auto move = [this](int from, int to) {
        tree_freq_[to] = tree_freq_[from];
        tree_child_[to] = tree_child_[from];
    };
    int i = end - 1;
    int pair = end - 2;
    while (i >= first) {
        while (i >= pair) move(j--, i--);
        // Leaves weighing 3, 2, 1 become nodes weighing 6, 3, 3, 2, 1: the pair 2 and 1 makes a
        // parent of 3, placed before the leaf of equal weight.
        const int pair_freq = tree_freq_[pair] + tree_freq_[pair + 1];
        int k = first;
        while (k <= j && tree_freq_[k] > pair_freq) ++k;
        while (j >= k) move(j--, i--);
        tree_freq_[i] = pair_freq;
        tree_child_[i] = pair + 1;
        --i;
        pair -= 2;
    }
    for (int n = first; n < end; ++n) {
        relink(n);
        if (n == first || tree_freq_[n] != tree_freq_[n - 1]) {
            tree_block_[n] = take_block();
            block_leader_[tree_block_[n]] = n;
        } else {
            tree_block_[n] = tree_block_[n - 1];
        }
    }
}

void AdaptiveModel::init_pos_model(unsigned dictionary_bits) {
    for (int n = pos_root; n < node_count; ++n) tree_block_[n] = 0;
    // The root starts as the only leaf, so walk returns position symbol 0 without reading a bit.
    tree_child_[pos_root] = ~pos_symbol_base;
    symbol_leaf_[pos_symbol_base] = pos_root;
    tree_freq_[pos_root] = 1;
    tree_block_[pos_root] = take_block();
    block_leader_[tree_block_[pos_root]] = pos_root;
    pos_last_node_ = pos_root;
    pos_limit_ = 1u << dictionary_bits;
    next_threshold_ = 64;
    pos_total_ = 0;
}

void AdaptiveModel::grow_pos_tree(std::uint32_t restored) {
    // In a fresh tree, 200 restored bytes pass 64, 128 and 192 and so add symbols 1, 2 and 3.
    while (next_threshold_ != no_threshold && restored > next_threshold_) {
        add_pos_leaf(static_cast<int>(next_threshold_ / 64));
        next_threshold_ += 64;
        if (next_threshold_ >= pos_limit_) next_threshold_ = no_threshold;
    }
}

void AdaptiveModel::add_pos_leaf(int p) {
    // Children have higher numbers than their parent, so the last node is a leaf; it becomes the
    // parent of its old symbol and the new one.
    const int last = pos_last_node_;
    const int r = last + 1;
    const int q = last + 2;
    tree_child_[r] = tree_child_[last];
    symbol_leaf_[~tree_child_[r]] = r;
    tree_freq_[r] = tree_freq_[last];
    tree_block_[r] = tree_block_[last];
    tree_child_[q] = ~(pos_symbol_base + p);
    tree_freq_[q] = 0;
    tree_child_[last] = q;
    tree_parent_[r] = last;
    tree_parent_[q] = last;
    if (last == pos_root) {
        // No child's weight can reach this value, so none joins the root's block; pos_total_ keeps
        // the real count.
        tree_freq_[pos_root] = 0xFFFF;
        ++block_leader_[tree_block_[pos_root]];
    }
    pos_last_node_ = q;
    symbol_leaf_[pos_symbol_base + p] = q;
    tree_block_[q] = take_block();
    block_leader_[tree_block_[q]] = q;
    count_pos(p);
}

void AdaptiveModel::count_pos(int p) {
    if (pos_total_ == 0x8000) {
        rebuild_model(pos_root, pos_last_node_ + 1);
        pos_total_ = static_cast<std::uint32_t>(tree_freq_[pos_root]);
        tree_freq_[pos_root] = 0xFFFF;
    }
    for (int x = symbol_leaf_[pos_symbol_base + p]; x != pos_root;) x = promote(x);
    ++pos_total_;
}

AdaptiveModel::Code AdaptiveModel::code_of(int leaf, int root) const {
    Code code{0, 0};
    for (int x = leaf; x != root; x = tree_parent_[x]) {
        // An odd node is the one walk reaches on a 1 bit; climbing finds the code's lowest bit
        // first.
        code.bits |= static_cast<std::uint32_t>(x & 1) << code.length;
        ++code.length;
    }
    return code;
}

}  // namespace zok
