#pragma once
#include <atomic>
#include <cstdint>
#include <vector>

#include "base/block_report.h"
#include "codec/bit_writer.h"
#include "codec/child_table.h"
#include "codec/crc16.h"
#include "codec/method_table.h"
#include "system/file_stream.h"

namespace zok {

class SlidingDictionaryProbe;

// The LZ77 front end of both encoders: a buffer of two windows plus the longest match, and
// a Patricia tree over the window's strings whose children are found in a hash table.
// Positions are labels D..2D-1; a label at or above the cursor names a string of the
// previous fill (one window lower in the buffer).
class SlidingDictionary {
public:
    SlidingDictionary(unsigned dictionary_bits, unsigned longest_match);

    // The member whose bytes the next parse reads (at most original_size bytes).
    void begin_member(FileStream& input, std::uint32_t original_size, Crc16& crc, BlockReport* progress,
                      const std::atomic<bool>* cancel);
    void reset_dictionary();

    // The parsing loop with one-step lazy matching; every literal and match goes to
    // sink.put_symbol. Stops early once the writer's output is full.
    template <class Sink>
    void parse_member(Sink& sink, const BitWriter& writer) {
        first_fill();
        match_length_ = 0;
        update_tree();
        cut_match();
        while (bytes_ahead_ > 0) {
            unsigned last_length = match_length_;
            unsigned last_position = match_position_;
            advance();
            cut_match();
            if (match_length_ > last_length || last_length < shortest_match) {
                sink.put_symbol(source_[cursor_ - 1], 0);
            } else {
                sink.put_symbol(last_length + length_offset, (cursor_ - last_position - 2) & (size_ - 1));
                for (unsigned k = last_length - 1; k > 0; --k) advance();
                cut_match();
            }
            if (writer.output_full()) break;
        }
    }

private:
    // The tests take the search's steps one at a time and compare its state through it.
    friend class SlidingDictionaryProbe;

    // The match codes of every method with an encoder: a code is the length plus the offset,
    // and the first code after the 256 literals is the shortest match.
    static constexpr unsigned length_offset = method_table[method_qz5].length_offset;
    static_assert(method_table[method_qz4].length_offset == length_offset &&
                  method_table[method_qz1].length_offset == length_offset);
    static constexpr unsigned shortest_match = 256 - length_offset;

    static constexpr std::uint16_t pending = 0x8000;
    static constexpr std::uint16_t position_bits = 0x7FFF;

    void first_fill();
    void advance();
    void update_tree();
    void cut_match() {
        if (static_cast<int>(match_length_) > bytes_ahead_) match_length_ = static_cast<unsigned>(bytes_ahead_);
    }
    std::size_t read_piece(std::uint8_t* to);
    unsigned to_index(unsigned v) const { return v - (v >= cursor_ ? size_ : 0); }
    [[gnu::always_inline]] inline unsigned child(unsigned q, unsigned c) const;
    [[gnu::always_inline]] inline void make_child(unsigned q, unsigned c, unsigned r);
    [[gnu::always_inline]] inline void unlink(unsigned x);
    [[gnu::always_inline]] inline void take_place(unsigned x, unsigned r);
    [[gnu::always_inline]] inline void remove_leaf();
    [[gnu::always_inline]] inline void insert_leaf();
    [[gnu::always_inline]] inline unsigned leaf_in_tree(unsigned r) const;
    [[gnu::always_inline]] inline void note_newest_from(unsigned q);
    [[gnu::always_inline]] inline unsigned edge_end(unsigned r) const;
    [[gnu::always_inline]] inline unsigned edge_source(unsigned r) const;
    [[gnu::always_inline]] inline unsigned common_length(unsigned from, unsigned length, unsigned limit) const;
    [[gnu::always_inline]] inline void replace_leaf(unsigned r, unsigned q);
    [[gnu::always_inline]] inline void split(unsigned r, unsigned q);

    // The tables as one array of records, so that what one step of a descent reads lies
    // together. Roots share their numbers with leaves but use other fields.
    struct Record {
        // In the tree: where the edge from the parent lies in the child table; a free node:
        // the next free one; a leaf that was replaced: its replacement. No record needs two
        // of them at once, and eight bytes never straddle a cache line.
        std::uint16_t link;
        std::uint16_t node_parent;  // 0: a leaf not in the tree
        std::uint16_t node_recent;  // internal nodes and roots; bit 15: pending
        std::uint8_t node_depth;
        std::uint8_t child_total;  // 256 held as 0
    };
    static_assert(sizeof(Record) == 8);

    unsigned size_;                     // D
    unsigned longest_;                  // M
    std::vector<std::uint8_t> source_;  // 2D + M
    std::vector<Record> table_;         // 2D nodes and leaves, one more read ahead
    ChildTable children_;               // the edges from internal nodes, at most 2D
    // The edges from the roots, one for each pair of first bytes: most positions begin their
    // search there, and a plain load is the shortest way.
    static constexpr unsigned byte_pairs = 256 * 256;
    std::vector<std::uint16_t> root_children_ = std::vector<std::uint16_t>(byte_pairs);
    unsigned free_node_ = 1;
    unsigned cursor_ = 0;
    int bytes_ahead_ = 0;
    unsigned match_length_ = 0;
    unsigned match_position_ = 0;

    FileStream* input_ = nullptr;
    std::uint32_t unread_ = 0;
    Crc16* crc_ = nullptr;
    BlockReport* progress_ = nullptr;
    const std::atomic<bool>* cancel_ = nullptr;
};

}  // namespace zok
