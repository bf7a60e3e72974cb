/*
 * Finds matches by keeping the strings at recent positions in a tree whose leaves are numbered by
 * position from size_ upwards. Each advance() removes the leaf whose number is reused and inserts
 * the new string, leaving the match in match_length_ and match_position_ for parse_member to turn
 * into symbols. begin_member and reset_dictionary must both run before parse_member, which reads
 * through input_ and needs the tree's links set up.
 */
#pragma once
// The match search as it was before it was rebuilt for speed, kept as the yardstick: the
// encoders must write, byte for byte, what they wrote with this search.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "codec/bit_writer.h"
#include "codec/crc16.h"
#include "system/file_stream.h"

namespace zok::test {

class ReferenceSearch {
public:
    ReferenceSearch(unsigned dictionary_bits, unsigned longest_match);

    void begin_member(FileStream& input, std::uint32_t original_size, Crc16& crc);
    void reset_dictionary();

    template <class Sink>
    void parse_member(Sink& sink, const BitWriter& writer) {
        first_fill();
        // insert_leaf continues from the last match when it is 4 or longer; after a reset there is
        // no such leaf to start from.
        match_length_ = 0;
        update_tree();
        cut_match();
        while (bytes_ahead_ > 0) {
            unsigned last_length = match_length_;
            unsigned last_position = match_position_;
            advance();
            cut_match();
            if (match_length_ > last_length || last_length < 3) {
                sink.put_symbol(source_[cursor_ - 1], 0);
            } else {
                // The match began at cursor_ - 1, so start 8999 and source 8900 send 98, the
                // distance minus one. The mask corrects the result when advance() has just moved
                // the window down.
                sink.put_symbol(last_length + 253, (cursor_ - last_position - 2) & (size_ - 1));
                for (unsigned k = last_length - 1; k > 0; --k) advance();
                cut_match();
            }
            if (writer.output_full()) break;
        }
    }

private:
    static constexpr unsigned slot_count = 16384;
    // Set in node_recent while the position has not been passed on to the parent.
    static constexpr std::uint16_t pending = 0x8000;
    static constexpr std::uint16_t position_bits = 0x7FFF;

    void first_fill();
    void advance();
    void update_tree();
    void cut_match() {
        if (static_cast<int>(match_length_) > bytes_ahead_) match_length_ = static_cast<unsigned>(bytes_ahead_);
    }
    std::size_t read_piece(std::uint8_t* to);
    // A leaf at or past cursor_ dates from before the window moved: with size_ 8192 and cursor_
    // 9000, leaf 9500 has its bytes at 1308.
    unsigned to_index(unsigned v) const { return v - (v >= cursor_ ? size_ : 0); }
    // Different pairs can share a slot, so child() also checks node_parent.
    unsigned slot(unsigned q, unsigned c) const { return 2 * size_ + ((q + 32 * c) & (slot_count - 1)); }
    unsigned child(unsigned q, unsigned c) const;
    void make_child(unsigned q, unsigned c, unsigned r);
    void unlink(unsigned x);
    void take_place(unsigned x, unsigned r);
    void remove_leaf();
    void insert_leaf();
    unsigned leaf_in_tree(unsigned r) const;
    void note_newest_from(unsigned q);
    unsigned edge_end(unsigned r) const;
    unsigned edge_source(unsigned r) const;
    unsigned common_length(unsigned from, unsigned length, unsigned limit) const;
    void replace_leaf(unsigned r, unsigned q);
    void split(unsigned r, unsigned q);

    // Records from size_ to size_ + 255 are both leaves and the roots for a first byte, using
    // different fields for each.
    struct Record {
        std::uint16_t link_next;
        std::uint16_t node_parent;
        std::uint16_t link_back;
        std::uint16_t node_recent;
        std::uint8_t node_depth;
        std::uint8_t child_total;
    };

    unsigned size_;
    unsigned longest_;
    std::vector<std::uint8_t> source_;
    std::vector<Record> table_;
    // Head of the unused nodes, chained through link_next.
    unsigned free_node_ = 1;
    unsigned cursor_ = 0;
    int bytes_ahead_ = 0;
    unsigned match_length_ = 0;
    unsigned match_position_ = 0;

    FileStream* input_ = nullptr;
    std::uint32_t unread_ = 0;
    Crc16* crc_ = nullptr;
};

struct ReferencePacked {
    std::vector<std::uint8_t> packed;  // the first packed_size bytes written
    std::uint32_t packed_size = 0;     // the original size when the output would not be smaller
    std::uint16_t crc = 0;
};

// What the codec prepared for `method` (1, 4 or 5) with `symbol_buffer_size` wrote for
// `data` when it searched with the reference.
ReferencePacked reference_encode(unsigned method, std::size_t symbol_buffer_size, std::span<const std::uint8_t> data);

}  // namespace zok::test
