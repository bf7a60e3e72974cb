#pragma once
// The tests' way into the match search: its steps one at a time, and its state.
#include <cstdint>
#include <vector>

#include "codec/sliding_dictionary.h"

namespace zok {

class SlidingDictionaryProbe {
public:
    explicit SlidingDictionaryProbe(SlidingDictionary& dictionary) : dictionary_(dictionary) {}

    // The first fill and the search at its first position, as the parse begins.
    void start() {
        dictionary_.first_fill();
        dictionary_.match_length_ = 0;
        dictionary_.update_tree();
    }
    void advance() { dictionary_.advance(); }

    const std::uint8_t* source_buffer() const { return dictionary_.source_.data(); }
    unsigned cursor() const { return dictionary_.cursor_; }
    int bytes_ahead() const { return dictionary_.bytes_ahead_; }
    unsigned match_length() const { return dictionary_.match_length_; }
    unsigned match_position() const { return dictionary_.match_position_; }

    // What decides every later match: the tree's nodes and leaves with their newest
    // positions, and the last match (the next insertion starts from it). The node numbers do
    // not matter, only the shape.
    struct SearchState {
        std::vector<SlidingDictionary::Record> records;  // nodes and leaves
        unsigned match_length = 0;
        unsigned match_position = 0;
    };

    SearchState save_search() const {
        const auto& records = dictionary_.table_;
        return {{records.begin(), records.begin() + 2 * dictionary_.size_},
                dictionary_.match_length_,
                dictionary_.match_position_};
    }

    // The two trees are walked from each leaf upwards, pairing their nodes; a pairing that
    // breaks, or a node with another depth or newest position, is a different search.
    bool same_search(const SearchState& state) const {
        const unsigned size = dictionary_.size_;
        if (dictionary_.match_length_ != state.match_length || dictionary_.match_position_ != state.match_position)
            return false;
        const SlidingDictionary::Record* mine = dictionary_.table_.data();
        const SlidingDictionary::Record* theirs = state.records.data();
        constexpr std::uint16_t unpaired = 0xFFFF;
        std::vector<std::uint16_t> paired(size, unpaired);
        std::vector<std::uint16_t> paired_back(size, unpaired);
        for (unsigned leaf = size; leaf < 2 * size; ++leaf) {
            unsigned a = mine[leaf].node_parent;
            unsigned b = theirs[leaf].node_parent;
            if ((a == 0) != (b == 0)) return false;
            if (a == 0) {
                // A replaced leaf leads to its replacement.
                if (mine[leaf].link != theirs[leaf].link) return false;
                continue;
            }
            while (a < size && b < size && paired[a] == unpaired) {
                if (paired_back[b] != unpaired) return false;
                if (mine[a].node_depth != theirs[b].node_depth || mine[a].node_recent != theirs[b].node_recent)
                    return false;
                paired[a] = static_cast<std::uint16_t>(b);
                paired_back[b] = static_cast<std::uint16_t>(a);
                a = mine[a].node_parent;
                b = theirs[b].node_parent;
            }
            if (a < size ? paired[a] != b : a != b) return false;
        }
        return true;
    }

private:
    SlidingDictionary& dictionary_;
};

}  // namespace zok
