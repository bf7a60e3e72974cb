// The match search both encoders share. Which of several equally long matches it finds
// decides the compressed bytes, so the tree's shape and the `node_recent` updates follow one
// fixed rule; a faster search must find the same positions (the vector tests hold it to that).
// A Patricia tree over the last D positions finds the longest match in a few steps per byte;
// hash slots stand for each node's 256 children, so a node costs a few bytes, not a table.
// Newest positions are brought up lazily: an insertion from deep in the tree only flags the
// nodes above as pending, and the removal of a leaf carries the position up through them.
// The buffer holds two windows plus the longest match, so a match never wraps and compares
// eight bytes at a time; positions are labels D..2D-1 (`to_index`), so sliding the buffer
// by one window renames no node.
#include "codec/sliding_dictionary.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "base/progress.h"
#include "codec/block_transfer.h"

namespace zok {

static_assert(std::endian::native == std::endian::little, "the match comparison reads words");

SlidingDictionary::SlidingDictionary(unsigned dictionary_bits, unsigned longest_match)
    : size_(1u << dictionary_bits),
      longest_(longest_match),
      source_(2 * size_ + longest_ + 8),
      table_(2 * size_ + slot_count) {}

void SlidingDictionary::begin_member(FileStream& input, std::uint32_t original_size, Crc16& crc,
                                     ProgressState* progress, const std::atomic<bool>* cancel) {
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
    for (unsigned i = 2 * size_; i < table_.size(); ++i) t[i].link_next = 0;
    free_node_ = 1;
    for (unsigned i = 0; i < size_; ++i) t[i].link_next = static_cast<std::uint16_t>(i + 1);
}

std::size_t SlidingDictionary::read_piece(std::uint8_t* to) {
    if (cancel_ != nullptr && cancel_->load(std::memory_order_relaxed)) return 0;
    std::size_t want = std::min<std::uint32_t>(size_, unread_);
    std::size_t got = read_with_crc(to, want, *input_, *crc_);
    unread_ -= static_cast<std::uint32_t>(got);
    if (got > 0 && progress_ != nullptr) progress_->indicator_tick('o');
    return got;
}

void SlidingDictionary::first_fill() {
    cursor = size_ + longest_;
    std::memset(&source_[cursor], ' ', size_);
    bytes_ahead = static_cast<int>(read_piece(&source_[cursor]));
}

void SlidingDictionary::advance() {
    --bytes_ahead;
    if (++cursor == 2 * size_) {
        std::memmove(&source_[0], &source_[size_], size_ + longest_);
        bytes_ahead += static_cast<int>(read_piece(&source_[size_ + longest_]));
        cursor = size_;
    }
    update_tree();
}

void SlidingDictionary::update_tree() {
    // The next removal starts at the parent of the next leaf, the next descent often at the
    // leaf after the match: ask for both early. Past the leaves these are harmless slots.
    const Record* node = table_.data();
    __builtin_prefetch(&node[node[cursor + 1].node_parent]);
    remove_leaf();
    insert_leaf();
    __builtin_prefetch(&node[(match_position + 1) | size_]);
}

unsigned SlidingDictionary::child(unsigned q, unsigned c) const {
    const Record* node = table_.data();
    unsigned r = node[slot(q, c)].link_next;
    while (r != 0 && node[r].node_parent != q) r = node[r].link_next;
    return r;
}

void SlidingDictionary::make_child(unsigned q, unsigned c, unsigned r) {
    Record* node = table_.data();
    unsigned h = slot(q, c);
    unsigned t = node[h].link_next;
    node[h].link_next = static_cast<std::uint16_t>(r);
    node[r].link_next = static_cast<std::uint16_t>(t);
    node[t].link_back = static_cast<std::uint16_t>(r);
    node[r].link_back = static_cast<std::uint16_t>(h);
    node[r].node_parent = static_cast<std::uint16_t>(q);
    ++node[q].child_total;
}

void SlidingDictionary::unlink(unsigned x) {
    unsigned back = table_[x].link_back;
    unsigned next = table_[x].link_next;
    table_[back].link_next = static_cast<std::uint16_t>(next);
    table_[next].link_back = static_cast<std::uint16_t>(back);
}

// x takes r's place in r's slot list.
void SlidingDictionary::take_place(unsigned x, unsigned r) {
    unsigned back = table_[r].link_back;
    unsigned next = table_[r].link_next;
    table_[x].link_back = static_cast<std::uint16_t>(back);
    table_[back].link_next = static_cast<std::uint16_t>(x);
    table_[x].link_next = static_cast<std::uint16_t>(next);
    table_[next].link_back = static_cast<std::uint16_t>(x);
}

void SlidingDictionary::remove_leaf() {
    Record* node = table_.data();
        const unsigned p = cursor;
    if (node[p].node_parent == 0) return;
    unlink(p);
    unsigned r = node[p].node_parent;
    node[p].node_parent = 0;
    --node[r].child_total;
    if (r >= size_ || node[r].child_total > 1) return;

    // r keeps one child and goes; its newest position is carried up through the pending nodes.
    unsigned t = node[r].node_recent & position_bits;
    unsigned s = to_index(t);
    unsigned q = node[r].node_parent;
    unsigned u;
    while ((u = node[q].node_recent) & pending) {
        s = std::max(s, to_index(u & position_bits));
        node[q].node_recent = static_cast<std::uint16_t>(s | size_);
        q = node[q].node_parent;
    }
    if (q < size_) {
        s = std::max(s, to_index(u));
        node[q].node_recent = static_cast<std::uint16_t>(s | size_ | pending);
    }

    unsigned x = t;
    while (node[x].node_parent == 0) x = node[x].link_next;
    while (node[x].node_parent != r) x = node[x].node_parent;
    unlink(x);
    take_place(x, r);
    node[x].node_parent = node[r].node_parent;
    node[r].node_parent = 0;
    node[r].link_next = static_cast<std::uint16_t>(free_node_);
    free_node_ = r;
}

void SlidingDictionary::split(unsigned r, unsigned q) {
    const unsigned p = cursor;
    unsigned n = free_node_;
    free_node_ = table_[n].link_next;
    take_place(n, r);
    table_[n].node_parent = static_cast<std::uint16_t>(q);
    table_[n].node_recent = static_cast<std::uint16_t>(p);
    table_[n].node_depth = static_cast<std::uint8_t>(match_length);
    table_[n].child_total = 0;
    make_child(n, source_[match_position + match_length], r);
    make_child(n, source_[p + match_length], p);
}

void SlidingDictionary::insert_leaf() {
    Record* node = table_.data();
        const unsigned p = cursor;
    const std::uint8_t* text = source_.data();
    unsigned q;
    unsigned r;
    unsigned length = match_length;
    if (length >= 4) {
        // The string one after the last match shares all but one of its bytes: start there.
        --length;
        r = (match_position + 1) | size_;
        while ((q = node[r].node_parent) == 0) r = node[r].link_next;
        while (node[q].node_depth >= length) {
            r = q;
            q = node[q].node_parent;
        }
        unsigned t = q;
        while (node[t].node_recent & pending) {
            node[t].node_recent = static_cast<std::uint16_t>(p);
            t = node[t].node_parent;
        }
        if (t < size_) node[t].node_recent = static_cast<std::uint16_t>(p | pending);
    } else {
        q = size_ + text[p];
        unsigned c = text[p + 1];
        r = child(q, c);
        if (r == 0) {
            make_child(q, c, p);
            match_length = 1;
            return;
        }
        length = 2;
    }
    for (;;) {
        unsigned limit;
        unsigned from;
        if (r >= size_) {
            limit = longest_;
            from = r;
        } else {
            limit = node[r].node_depth;
            from = node[r].node_recent & position_bits;
        }
        from = to_index(from);
        // Compare eight bytes at a time; the buffer has room for reading past the limit.
        while (length < limit) {
            std::uint64_t a;
            std::uint64_t b;
            std::memcpy(&a, text + p + length, 8);
            std::memcpy(&b, text + from + length, 8);
            std::uint64_t diff = a ^ b;
            if (diff != 0) {
                length += static_cast<unsigned>(std::countr_zero(diff)) / 8;
                if (length < limit) {
                    match_length = length;
                    match_position = from;
                    split(r, q);
                    return;
                }
                length = limit;
                break;
            }
            length += 8;
        }
        if (length > limit) length = limit;
        match_position = from;
        if (length >= longest_) break;
        node[r].node_recent = static_cast<std::uint16_t>(p);
        q = r;
        r = child(q, text[p + length]);
        if (r == 0) {
            match_length = length;
            make_child(q, text[p + length], p);
            return;
        }
        ++length;
    }
    match_length = length;
    // A string as long as the longest match: the new position replaces the old leaf.
    take_place(p, r);
    node[p].node_parent = static_cast<std::uint16_t>(q);
    node[r].node_parent = 0;
    node[r].link_next = static_cast<std::uint16_t>(p);
}

}  // namespace zok
