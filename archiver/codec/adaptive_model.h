#pragma once
#include <array>
#include <cstdint>

namespace zok {

// The adaptive Huffman model of -qz1- and -qz2-: one node table holding the character tree
// (root 0) and, for -qz2-, the position tree (root 628). Encoder and decoder update it the
// same way after every symbol, so no code is ever transmitted.
class AdaptiveModel {
public:
    static constexpr int node_count = 884;
    static constexpr int pos_root = 628;
    static constexpr int pos_symbol_base = 314;
    static constexpr int qz1_symbols = 314;
    static constexpr int qz2_symbols = 286;
    static constexpr int no_escape = -1;

    // A code as the bits from the root down, right-aligned in `bits`.
    struct Code {
        std::uint32_t bits;
        int length;
    };

    void init_char_model(int symbol_count, int longest_match);
    void count_char(int symbol);
    void init_pos_model(unsigned dictionary_bits);
    void add_pos_leaf(int p);
    void count_pos(int p);
    // Adds the position symbols that `restored` bytes have made reachable.
    void grow_pos_tree(std::uint32_t restored);

    int escape_symbol() const { return escape_symbol_; }
    // How many position symbols the position tree holds now.
    int pos_symbols() const { return (pos_last_node_ - pos_root) / 2 + 1; }
    Code char_code(int symbol) const { return code_of(symbol_leaf_[symbol], 0); }
    Code pos_code(int p) const { return code_of(symbol_leaf_[pos_symbol_base + p], pos_root); }

    // Walks down from `root` with bits from `next_bit`; returns the symbol number of the leaf
    // (character symbol, or pos_symbol_base + p).
    template <class NextBit>
    int walk(int root, NextBit&& next_bit) const {
        int c = tree_child_[root];
        while (c > 0) c = tree_child_[c - next_bit()];
        return ~c;
    }

    // Read access for tests of the tree's shape.
    int child(int node) const { return tree_child_[node]; }
    int weight(int node) const { return tree_freq_[node]; }

private:
    static constexpr int block_count = node_count;  // one label per node can never run out
    static constexpr std::uint32_t no_threshold = 0xFFFFFFFF;

    int promote(int x);
    void rebuild_model(int first, int end);
    int take_block();
    void give_back_block(int b);
    void relink(int node);
    Code code_of(int leaf, int root) const;

    std::array<std::int32_t, node_count> tree_freq_{};
    std::array<std::int32_t, node_count> tree_child_{};
    std::array<std::int32_t, node_count> tree_parent_{};
    std::array<std::int32_t, node_count> tree_block_{};
    std::array<std::int32_t, block_count> block_leader_{};
    std::array<std::int32_t, block_count> free_blocks_{};
    int free_blocks_top_ = 0;
    std::array<std::int32_t, pos_symbol_base + 128> symbol_leaf_{};
    int symbol_count_ = 0;
    int escape_symbol_ = no_escape;
    int pos_last_node_ = pos_root;
    std::uint32_t pos_total_ = 0;
    std::uint32_t pos_limit_ = 0;
    std::uint32_t next_threshold_ = no_threshold;
};

}  // namespace zok
