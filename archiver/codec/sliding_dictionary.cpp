#include "codec/sliding_dictionary.h"

#include <algorithm>
#include <cstring>

#include "codec/block_transfer.h"
#include "ops/progress.h"

namespace zok {

SlidingDictionary::SlidingDictionary(unsigned dictionary_bits, unsigned longest_match)
    : size_(1u << dictionary_bits),
      longest_(longest_match),
      source_(2 * size_ + longest_),
      link_next_(2 * size_ + slot_count),
      link_back_(2 * size_),
      node_parent_(2 * size_),
      node_recent_(size_ + 256),
      node_depth_(size_ + 256),
      child_total_(size_ + 256) {}

void SlidingDictionary::begin_member(FileStream& input, std::uint32_t original_size, Crc16& crc,
                                     ProgressState* progress) {
    input_ = &input;
    unread_ = original_size;
    crc_ = &crc;
    progress_ = progress;
}

void SlidingDictionary::reset_dictionary() {
    for (unsigned b = 0; b < 256; ++b) {
        node_depth_[size_ + b] = 1;
        child_total_[size_ + b] = 0;
        node_recent_[size_ + b] = 0;
    }
    std::fill(node_parent_.begin() + size_, node_parent_.end(), std::uint16_t{0});
    std::fill(link_next_.begin() + 2 * size_, link_next_.end(), std::uint16_t{0});
    free_node_ = 1;
    for (unsigned i = 0; i < size_; ++i) link_next_[i] = static_cast<std::uint16_t>(i + 1);
}

std::size_t SlidingDictionary::read_piece(std::uint8_t* to) {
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
    remove_leaf();
    insert_leaf();
}

unsigned SlidingDictionary::child(unsigned q, unsigned c) const {
    unsigned r = link_next_[slot(q, c)];
    while (r != 0 && node_parent_[r] != q) r = link_next_[r];
    return r;
}

void SlidingDictionary::make_child(unsigned q, unsigned c, unsigned r) {
    unsigned h = slot(q, c);
    unsigned t = link_next_[h];
    link_next_[h] = static_cast<std::uint16_t>(r);
    link_next_[r] = static_cast<std::uint16_t>(t);
    if (t != 0) link_back_[t] = static_cast<std::uint16_t>(r);
    link_back_[r] = static_cast<std::uint16_t>(h);
    node_parent_[r] = static_cast<std::uint16_t>(q);
    ++child_total_[q];
}

void SlidingDictionary::unlink(unsigned x) {
    unsigned back = link_back_[x];
    unsigned next = link_next_[x];
    link_next_[back] = static_cast<std::uint16_t>(next);
    if (next != 0) link_back_[next] = static_cast<std::uint16_t>(back);
}

// x takes r's place in r's slot list.
void SlidingDictionary::take_place(unsigned x, unsigned r) {
    unsigned back = link_back_[r];
    unsigned next = link_next_[r];
    link_back_[x] = static_cast<std::uint16_t>(back);
    link_next_[back] = static_cast<std::uint16_t>(x);
    link_next_[x] = static_cast<std::uint16_t>(next);
    if (next != 0) link_back_[next] = static_cast<std::uint16_t>(x);
}

void SlidingDictionary::remove_leaf() {
    const unsigned p = cursor;
    if (node_parent_[p] == 0) return;
    unlink(p);
    unsigned r = node_parent_[p];
    node_parent_[p] = 0;
    --child_total_[r];
    if (r >= size_ || child_total_[r] > 1) return;

    // r keeps one child and goes; its newest position is carried up through the pending nodes.
    unsigned t = node_recent_[r] & ~pending & 0xFFFFu;
    unsigned s = to_index(t);
    unsigned q = node_parent_[r];
    unsigned u;
    while ((u = node_recent_[q]) & pending) {
        s = std::max(s, to_index(u & ~pending & 0xFFFFu));
        node_recent_[q] = static_cast<std::uint16_t>(s | size_);
        q = node_parent_[q];
    }
    if (q < size_) {
        s = std::max(s, to_index(u));
        node_recent_[q] = static_cast<std::uint16_t>(s | size_ | pending);
    }

    unsigned x = t;
    while (node_parent_[x] == 0) x = link_next_[x];
    while (node_parent_[x] != r) x = node_parent_[x];
    unlink(x);
    take_place(x, r);
    node_parent_[x] = node_parent_[r];
    node_parent_[r] = 0;
    link_next_[r] = static_cast<std::uint16_t>(free_node_);
    free_node_ = r;
}

void SlidingDictionary::split(unsigned r, unsigned q) {
    const unsigned p = cursor;
    unsigned n = free_node_;
    free_node_ = link_next_[n];
    take_place(n, r);
    node_parent_[n] = static_cast<std::uint16_t>(q);
    node_depth_[n] = static_cast<std::uint8_t>(match_length);
    child_total_[n] = 0;
    node_recent_[n] = static_cast<std::uint16_t>(p);
    make_child(n, source_[match_position + match_length], r);
    make_child(n, source_[p + match_length], p);
}

void SlidingDictionary::insert_leaf() {
    const unsigned p = cursor;
    const std::uint8_t* text = source_.data();
    unsigned q;
    unsigned r;
    if (match_length >= 4) {
        // The string one after the last match shares all but one of its bytes: start there.
        --match_length;
        r = (match_position + 1) | size_;
        while ((q = node_parent_[r]) == 0) r = link_next_[r];
        while (node_depth_[q] >= match_length) {
            r = q;
            q = node_parent_[q];
        }
        unsigned t = q;
        while (node_recent_[t] & pending) {
            node_recent_[t] = static_cast<std::uint16_t>(p);
            t = node_parent_[t];
        }
        if (t < size_) node_recent_[t] = static_cast<std::uint16_t>(p | pending);
    } else {
        q = size_ + text[p];
        unsigned c = text[p + 1];
        r = child(q, c);
        if (r == 0) {
            make_child(q, c, p);
            match_length = 1;
            return;
        }
        match_length = 2;
    }
    for (;;) {
        unsigned limit;
        if (r >= size_) {
            limit = longest_;
            match_position = r;
        } else {
            limit = node_depth_[r];
            match_position = node_recent_[r] & ~pending & 0xFFFFu;
        }
        match_position = to_index(match_position);
        while (match_length < limit) {
            if (text[p + match_length] != text[match_position + match_length]) {
                split(r, q);
                return;
            }
            ++match_length;
        }
        if (match_length >= longest_) break;
        node_recent_[r] = static_cast<std::uint16_t>(p);
        q = r;
        r = child(q, text[p + match_length]);
        if (r == 0) {
            make_child(q, text[p + match_length], p);
            return;
        }
        ++match_length;
    }
    // A string as long as the longest match: the new position replaces the old leaf.
    take_place(p, r);
    node_parent_[p] = static_cast<std::uint16_t>(q);
    node_parent_[r] = 0;
    link_next_[r] = static_cast<std::uint16_t>(p);
}

}  // namespace zok
