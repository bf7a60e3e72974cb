// The match search both encoders share. Which of several equally long matches it finds
// decides the compressed bytes, so the tree's shape and the `node_recent` updates follow one
// fixed rule; a faster search must find the same positions (the vector tests hold it to that).
// A Patricia tree over the last D positions finds the longest match in a few steps per byte;
// a hash table holds the internal nodes' children and a table by their first two bytes the
// roots', so a node costs a few bytes, not a table.
// Newest positions are brought up lazily: an insertion from deep in the tree only flags the
// nodes above as pending, and the removal of a leaf carries the position up through them.
// The buffer holds two windows plus the longest match, so a match never wraps and compares
// eight bytes at a time; positions are labels D..2D-1 (`to_index`), so sliding the buffer
// by one window renames no node.
#include "codec/sliding_dictionary.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "codec/block_transfer.h"

namespace zok {

static_assert(std::endian::native == std::endian::little, "the match comparison reads words");

SlidingDictionary::SlidingDictionary(unsigned dictionary_bits, unsigned longest_match)
    : size_(1u << dictionary_bits), longest_(longest_match), source_(2 * size_ + longest_ + 8), table_(2 * size_ + 1),
      children_(2 * size_) {}

void SlidingDictionary::begin_member(FileStream& input, std::uint32_t original_size, Crc16& crc, BlockReport* progress,
                                     const std::atomic<bool>* cancel) {
    input_ = &input;
    cancel_ = cancel;
    unread_ = original_size;
    crc_ = &crc;
    progress_ = progress;
}

void SlidingDictionary::reset_dictionary() {
    Record* t = table_.data();
    for (unsigned b = 0; b < 256; ++b) {
        t[size_ + b].node_depth = 1;
        t[size_ + b].child_total = 0;
        t[size_ + b].node_recent = 0;
    }
    for (unsigned i = size_; i < 2 * size_; ++i) t[i].node_parent = 0;
    children_.clear();
    std::fill(root_children_.begin(), root_children_.end(), std::uint16_t{0});
    free_node_ = 1;
    for (unsigned i = 0; i < size_; ++i) t[i].link = static_cast<std::uint16_t>(i + 1);
}

std::size_t SlidingDictionary::read_piece(std::uint8_t* to) {
    if (cancel_ != nullptr && cancel_->load(std::memory_order_relaxed)) return 0;
    std::size_t want = std::min<std::uint32_t>(size_, unread_);
    std::size_t got = read_with_crc(to, want, *input_, *crc_);
    unread_ -= static_cast<std::uint32_t>(got);
    if (got > 0) finish_block(progress_);
    return got;
}

void SlidingDictionary::first_fill() {
    cursor_ = size_ + longest_;
    std::memset(&source_[cursor_], ' ', size_);
    bytes_ahead_ = static_cast<int>(read_piece(&source_[cursor_]));
}

void SlidingDictionary::advance() {
    --bytes_ahead_;
    if (++cursor_ == 2 * size_) {
        std::memmove(&source_[0], &source_[size_], size_ + longest_);
        bytes_ahead_ += static_cast<int>(read_piece(&source_[size_ + longest_]));
        cursor_ = size_;
    }
    update_tree();
}

void SlidingDictionary::update_tree() {
    // The next removal starts at the parent of the next leaf, the next descent often at the
    // leaf after the match: ask for both early. The record past the leaves is there for this.
    const Record* node = table_.data();
    __builtin_prefetch(&node[node[cursor_ + 1].node_parent]);
    remove_leaf();
    insert_leaf();
    __builtin_prefetch(&node[(match_position_ + 1) | size_]);
}

unsigned SlidingDictionary::child(unsigned q, unsigned c) const { return children_.find(q, c); }

// r becomes the child of q (an internal node, or a root when q is at least D) for byte c.
void SlidingDictionary::make_child(unsigned q, unsigned c, unsigned r) {
    Record* node = table_.data();
    unsigned place;
    if (q >= size_) {
        place = (q - size_) << 8 | c;
        root_children_[place] = static_cast<std::uint16_t>(r);
    } else {
        place = children_.add(q, c, r);
    }
    node[r].link = static_cast<std::uint16_t>(place);
    node[r].node_parent = static_cast<std::uint16_t>(q);
    ++node[q].child_total;
}

void SlidingDictionary::unlink(unsigned x) {
    if (table_[x].node_parent >= size_)
        root_children_[table_[x].link] = 0;
    else
        children_.remove(table_[x].link);
}

// x takes r's edge.
void SlidingDictionary::take_place(unsigned x, unsigned r) {
    if (table_[r].node_parent >= size_)
        root_children_[table_[r].link] = static_cast<std::uint16_t>(x);
    else
        children_.redirect(table_[r].link, x);
    table_[x].link = table_[r].link;
}

void SlidingDictionary::remove_leaf() {
    Record* node = table_.data();
    const unsigned p = cursor_;
    if (node[p].node_parent == 0) return;
    unlink(p);
    unsigned r = node[p].node_parent;
    node[p].node_parent = 0;
    --node[r].child_total;
    if (r >= size_ || node[r].child_total > 1) return;

    // r keeps one child and goes; its newest position is carried up through the pending nodes.
    const unsigned newest = node[r].node_recent & position_bits;
    unsigned carried = to_index(newest);
    unsigned q = node[r].node_parent;
    unsigned recent;
    while ((recent = node[q].node_recent) & pending) {
        carried = std::max(carried, to_index(recent & position_bits));
        node[q].node_recent = static_cast<std::uint16_t>(carried | size_);
        q = node[q].node_parent;
    }
    if (q < size_) {
        carried = std::max(carried, to_index(recent));
        node[q].node_recent = static_cast<std::uint16_t>(carried | size_ | pending);
    }

    // r's remaining child is found from the newest position's leaf upwards; it takes r's place.
    unsigned kept = leaf_in_tree(newest);
    while (node[kept].node_parent != r) kept = node[kept].node_parent;
    unlink(kept);
    take_place(kept, r);
    node[kept].node_parent = node[r].node_parent;
    node[r].node_parent = 0;
    node[r].link = static_cast<std::uint16_t>(free_node_);
    free_node_ = r;
}

void SlidingDictionary::split(unsigned r, unsigned q) {
    const unsigned p = cursor_;
    unsigned n = free_node_;
    free_node_ = table_[n].link;
    take_place(n, r);
    table_[n].node_parent = static_cast<std::uint16_t>(q);
    table_[n].node_recent = static_cast<std::uint16_t>(p);
    table_[n].node_depth = static_cast<std::uint8_t>(match_length_);
    table_[n].child_total = 0;
    make_child(n, source_[match_position_ + match_length_], r);
    make_child(n, source_[p + match_length_], p);
}

// The descent of insert_leaf over the tree, step by step.

// The leaf that holds the string at `r` now: a leaf that left the tree names its replacement.
unsigned SlidingDictionary::leaf_in_tree(unsigned r) const {
    const Record* node = table_.data();
    while (node[r].node_parent == 0) r = node[r].link;
    return r;
}

// The cursor_'s position becomes the newest of `q` and of the pending nodes above it; the
// first node that was not pending becomes pending, so that the position goes further up
// only when a removal needs it there.
void SlidingDictionary::note_newest_from(unsigned q) {
    Record* node = table_.data();
    const unsigned p = cursor_;
    while (node[q].node_recent & pending) {
        node[q].node_recent = static_cast<std::uint16_t>(p);
        q = node[q].node_parent;
    }
    if (q < size_) node[q].node_recent = static_cast<std::uint16_t>(p | pending);
}

// Where the string that r's edge leads to ends: a leaf's runs to the longest match, a
// node's to its depth.
unsigned SlidingDictionary::edge_end(unsigned r) const { return r >= size_ ? longest_ : table_[r].node_depth; }

// A position whose string runs along r's edge: the leaf's own, or the node's newest.
unsigned SlidingDictionary::edge_source(unsigned r) const {
    return to_index(r >= size_ ? r : table_[r].node_recent & position_bits);
}

// How far the strings at the cursor_ and at `from` agree, counted on from `length` and at
// most to `limit`. Eight bytes at a time: the buffer has room for reading past the limit.
unsigned SlidingDictionary::common_length(unsigned from, unsigned length, unsigned limit) const {
    const std::uint8_t* text = source_.data();
    const unsigned p = cursor_;
    while (length < limit) {
        std::uint64_t a;
        std::uint64_t b;
        std::memcpy(&a, text + p + length, 8);
        std::memcpy(&b, text + from + length, 8);
        const std::uint64_t diff = a ^ b;
        if (diff != 0) return std::min(length + static_cast<unsigned>(std::countr_zero(diff)) / 8, limit);
        length += 8;
    }
    return limit;
}

// The cursor_'s string is as long as the longest match and equal to r's: the new position
// takes the old leaf's place under q.
void SlidingDictionary::replace_leaf(unsigned r, unsigned q) {
    Record* node = table_.data();
    const unsigned p = cursor_;
    take_place(p, r);
    node[p].node_parent = static_cast<std::uint16_t>(q);
    node[r].node_parent = 0;
    node[r].link = static_cast<std::uint16_t>(p);
}

void SlidingDictionary::insert_leaf() {
    Record* node = table_.data();
    const unsigned p = cursor_;
    const std::uint8_t* text = source_.data();
    unsigned q;       // the node the descent stands at
    unsigned r;       // its child on the cursor_'s way down
    unsigned length;  // bytes of the cursor_'s string known to match down to r
    if (match_length_ >= 4) {
        // The string one after the last match shares all but one of its bytes: start where
        // that string's leaf hangs, below the deepest node that is shorter than what it shares.
        length = match_length_ - 1;
        r = leaf_in_tree((match_position_ + 1) | size_);
        q = node[r].node_parent;
        while (node[q].node_depth >= length) {
            r = q;
            q = node[q].node_parent;
        }
        note_newest_from(q);
    } else {
        q = size_ + text[p];
        r = root_children_[text[p] << 8 | text[p + 1]];
        if (r == 0) {
            make_child(q, text[p + 1], p);
            match_length_ = 1;
            return;
        }
        length = 2;
    }
    for (;;) {
        const unsigned limit = edge_end(r);
        match_position_ = edge_source(r);
        length = common_length(match_position_, length, limit);
        if (length < limit) {
            match_length_ = length;
            split(r, q);
            return;
        }
        if (length >= longest_) break;
        node[r].node_recent = static_cast<std::uint16_t>(p);
        q = r;
        r = child(q, text[p + length]);
        if (r == 0) {
            match_length_ = length;
            make_child(q, text[p + length], p);
            return;
        }
        ++length;
    }
    match_length_ = length;
    replace_leaf(r, q);
}

}  // namespace zok
