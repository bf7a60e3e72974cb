#include "reference/reference_search.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "codec/adaptive_coder.h"
#include "codec/block_encoder.h"
#include "codec/block_transfer.h"
#include "codec/method_table.h"

namespace zok::test {

ReferenceSearch::ReferenceSearch(unsigned dictionary_bits, unsigned longest_match)
    : size_(1u << dictionary_bits), longest_(longest_match), source_(2 * size_ + longest_ + 8),
      table_(2 * size_ + slot_count) {}

void ReferenceSearch::begin_member(FileStream& input, std::uint32_t original_size, Crc16& crc) {
    input_ = &input;
    unread_ = original_size;
    crc_ = &crc;
}

void ReferenceSearch::reset_dictionary() {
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

std::size_t ReferenceSearch::read_piece(std::uint8_t* to) {
    std::size_t want = std::min<std::uint32_t>(size_, unread_);
    std::size_t got = read_with_crc(to, want, *input_, *crc_);
    unread_ -= static_cast<std::uint32_t>(got);
    return got;
}

void ReferenceSearch::first_fill() {
    cursor_ = size_ + longest_;
    std::memset(&source_[cursor_], ' ', size_);
    bytes_ahead_ = static_cast<int>(read_piece(&source_[cursor_]));
}

void ReferenceSearch::advance() {
    --bytes_ahead_;
    if (++cursor_ == 2 * size_) {
        std::memmove(&source_[0], &source_[size_], size_ + longest_);
        bytes_ahead_ += static_cast<int>(read_piece(&source_[size_ + longest_]));
        cursor_ = size_;
    }
    update_tree();
}

void ReferenceSearch::update_tree() {
    // The next removal starts at the parent of the next leaf, the next descent often at the
    // leaf after the match: ask for both early. Past the leaves these are harmless slots.
    const Record* node = table_.data();
    __builtin_prefetch(&node[node[cursor_ + 1].node_parent]);
    remove_leaf();
    insert_leaf();
    __builtin_prefetch(&node[(match_position_ + 1) | size_]);
}

unsigned ReferenceSearch::child(unsigned q, unsigned c) const {
    const Record* node = table_.data();
    unsigned r = node[slot(q, c)].link_next;
    while (r != 0 && node[r].node_parent != q) r = node[r].link_next;
    return r;
}

void ReferenceSearch::make_child(unsigned q, unsigned c, unsigned r) {
    Record* node = table_.data();
    const unsigned head = slot(q, c);
    const unsigned first = node[head].link_next;
    node[head].link_next = static_cast<std::uint16_t>(r);
    node[r].link_next = static_cast<std::uint16_t>(first);
    node[first].link_back = static_cast<std::uint16_t>(r);
    node[r].link_back = static_cast<std::uint16_t>(head);
    node[r].node_parent = static_cast<std::uint16_t>(q);
    ++node[q].child_total;
}

void ReferenceSearch::unlink(unsigned x) {
    unsigned back = table_[x].link_back;
    unsigned next = table_[x].link_next;
    table_[back].link_next = static_cast<std::uint16_t>(next);
    table_[next].link_back = static_cast<std::uint16_t>(back);
}

// x takes r's place in r's slot list.
void ReferenceSearch::take_place(unsigned x, unsigned r) {
    unsigned back = table_[r].link_back;
    unsigned next = table_[r].link_next;
    table_[x].link_back = static_cast<std::uint16_t>(back);
    table_[back].link_next = static_cast<std::uint16_t>(x);
    table_[x].link_next = static_cast<std::uint16_t>(next);
    table_[next].link_back = static_cast<std::uint16_t>(x);
}

void ReferenceSearch::remove_leaf() {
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
    node[r].link_next = static_cast<std::uint16_t>(free_node_);
    free_node_ = r;
}

void ReferenceSearch::split(unsigned r, unsigned q) {
    const unsigned p = cursor_;
    unsigned n = free_node_;
    free_node_ = table_[n].link_next;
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
unsigned ReferenceSearch::leaf_in_tree(unsigned r) const {
    const Record* node = table_.data();
    while (node[r].node_parent == 0) r = node[r].link_next;
    return r;
}

// The cursor_'s position becomes the newest of `q` and of the pending nodes above it; the
// first node that was not pending becomes pending, so that the position goes further up
// only when a removal needs it there.
void ReferenceSearch::note_newest_from(unsigned q) {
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
unsigned ReferenceSearch::edge_end(unsigned r) const { return r >= size_ ? longest_ : table_[r].node_depth; }

// A position whose string runs along r's edge: the leaf's own, or the node's newest.
unsigned ReferenceSearch::edge_source(unsigned r) const {
    return to_index(r >= size_ ? r : table_[r].node_recent & position_bits);
}

// How far the strings at the cursor_ and at `from` agree, counted on from `length` and at
// most to `limit`. Eight bytes at a time: the buffer has room for reading past the limit.
unsigned ReferenceSearch::common_length(unsigned from, unsigned length, unsigned limit) const {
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
void ReferenceSearch::replace_leaf(unsigned r, unsigned q) {
    Record* node = table_.data();
    const unsigned p = cursor_;
    take_place(p, r);
    node[p].node_parent = static_cast<std::uint16_t>(q);
    node[r].node_parent = 0;
    node[r].link_next = static_cast<std::uint16_t>(p);
}

void ReferenceSearch::insert_leaf() {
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
        r = child(q, text[p + 1]);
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

namespace {

template <class Encoder>
void encode_with(ReferenceSearch& search, EncoderContext& context) {
    Encoder encoder;
    search.reset_dictionary();
    encoder.open(context);
    search.parse_member(encoder, context.bits);
    encoder.close();
}

}  // namespace

ReferencePacked reference_encode(unsigned method, std::size_t symbol_buffer_size, std::span<const std::uint8_t> data) {
    ReferenceSearch search(method_table[method].dictionary_bits, method_table[method].longest_match);
    std::vector<std::uint8_t> symbols(symbol_buffer_size + 24);
    FileStream input;
    input.open_memory(data, "input");
    ReferencePacked result;
    FileStream output;
    output.open_sink(result.packed, "packed");
    const auto size = static_cast<std::uint32_t>(data.size());
    BitWriter writer;
    Crc16 crc;
    writer.open(&output, size);
    search.begin_member(input, size, crc);
    EncoderContext context{writer, symbols.data(), symbol_buffer_size};
    if (method == method_qz1)
        encode_with<Qz1Encoder>(search, context);
    else
        encode_with<BlockEncoder>(search, context);
    output.close();
    result.packed_size = size - writer.packed_budget();
    result.crc = crc.value();
    return result;
}

}  // namespace zok::test
