/*
 * Collects literals and matches in a byte buffer while counting how often each character and
 * distance size occurs, then writes the buffer as a block whose Huffman codes fit those counts. A
 * block goes out when the buffer is full or the member ends. Within it the character code is built
 * first and its lengths are coded with a second code, whose arrays are then reused for positions
 * before the buffered symbols are replayed.
 */
#include "codec/block_encoder.h"

#include <algorithm>
#include <bit>

namespace zok {

// Builds the tree by repeatedly joining the two rarest nodes. The sums of inner nodes go into freq
// from index n up, so the caller's array is extended past its n counts.
unsigned CodeBuilder::build_code(unsigned n, std::uint16_t* freq, std::uint8_t* lengths, std::uint16_t* codes) {
    std::fill(lengths, lengths + n, std::uint8_t{0});
    heap_size_ = 0;
    // With no symbol in use the heap stays empty, and this makes the early return yield symbol 0.
    heap_[1] = 0;
    for (unsigned i = 0; i < n; ++i)
        if (freq[i] != 0) heap_[++heap_size_] = static_cast<std::uint16_t>(i);
    if (heap_size_ < 2) {
        codes[heap_[1]] = 0;
        return heap_[1];
    }
    for (unsigned i = heap_size_ / 2; i >= 1; --i) settle_heap(i, freq);

    unsigned leaves = 0;
    unsigned next_node = n;
    unsigned k = 0;
    while (heap_size_ > 1) {
        unsigned i = heap_[1];
        // Leaves come off the heap in order of rising frequency, which the length assignment below
        // relies on.
        if (i < n) leaf_order_[leaves++] = static_cast<std::uint16_t>(i);
        heap_[1] = heap_[heap_size_--];
        settle_heap(1, freq);
        unsigned j = heap_[1];
        if (j < n) leaf_order_[leaves++] = static_cast<std::uint16_t>(j);
        k = next_node++;
        freq[k] = static_cast<std::uint16_t>(freq[i] + freq[j]);
        heap_[1] = static_cast<std::uint16_t>(k);
        settle_heap(1, freq);
        zero_branch_[k] = static_cast<std::uint16_t>(i);
        one_branch_[k] = static_cast<std::uint16_t>(j);
    }
    const unsigned root = k;

    length_count_.fill(0);
    count_depths(root, n);
    // Too deep trees: move codes up from the bottom until the lengths fill the code space.
    std::uint32_t total = 0;
    // Each code of length i takes 2^(16-i) of 65,536 places. A complete tree fills them exactly,
    // leaving 0 after the mask; leaves deeper than 16, counted as 16, leave their excess in total.
    for (unsigned i = 1; i <= 16; ++i) total += std::uint32_t{length_count_[i]} << (16 - i);
    total &= 0xFFFF;
    if (total != 0) {
        // Dropping total codes of length 16 removes the excess. Each pass then turns one shorter
        // code into two that are one bit longer, which takes the same space and adds one code, so
        // the number of codes ends unchanged.
        length_count_[16] = static_cast<std::uint16_t>(length_count_[16] - total);
        for (; total > 0; --total) {
            for (unsigned i = 15; i > 0; --i) {
                if (length_count_[i] != 0) {
                    --length_count_[i];
                    length_count_[i + 1] = static_cast<std::uint16_t>(length_count_[i + 1] + 2);
                    break;
                }
            }
        }
    }
    // leaf_order_ begins with the rarest symbols, so they get the longest codes.
    unsigned at = 0;
    for (unsigned len = 16; len > 0; --len)
        for (unsigned c = length_count_[len]; c > 0; --c) lengths[leaf_order_[at++]] = static_cast<std::uint8_t>(len);

    // Codes are left-aligned in 16 bits and rise with length, then symbol. Lengths 1, 2, 2 give
    // 0x0000, 0x8000 and 0xC000.
    std::array<std::uint32_t, 18> start{};
    for (unsigned i = 1; i <= 16; ++i) start[i + 1] = start[i] + (std::uint32_t{length_count_[i]} << (16 - i));
    for (unsigned symbol = 0; symbol < n; ++symbol) {
        if (lengths[symbol] == 0) continue;
        codes[symbol] = static_cast<std::uint16_t>(start[lengths[symbol]]);
        start[lengths[symbol]] += 1u << (16 - lengths[symbol]);
    }
    return root;
}

// Sinks the node at i until neither child is rarer, so that the rarest node ends up at heap_[1];
// both subtrees must already be in order.
void CodeBuilder::settle_heap(unsigned i, const std::uint16_t* freq) {
    unsigned k = heap_[i];
    for (;;) {
        unsigned j = 2 * i;
        if (j > heap_size_) break;
        if (j < heap_size_ && freq[heap_[j]] > freq[heap_[j + 1]]) ++j;
        if (freq[k] <= freq[heap_[j]]) break;
        heap_[i] = heap_[j];
        i = j;
    }
    heap_[i] = static_cast<std::uint16_t>(k);
}

void CodeBuilder::count_depths(unsigned root, unsigned n) {
    // Depth-first over the tree with an explicit stack of (node, depth).
    std::array<std::uint32_t, 1024> stack{};
    unsigned top = 0;
    stack[top++] = root;
    while (top > 0) {
        std::uint32_t entry = stack[--top];
        unsigned node = entry & 0xFFFF;
        unsigned depth = entry >> 16;
        if (node < n) {
            ++length_count_[std::min(depth, 16u)];
        } else {
            stack[top++] = one_branch_[node] | ((depth + 1) << 16);
            stack[top++] = zero_branch_[node] | ((depth + 1) << 16);
        }
    }
}

void BlockEncoder::open(EncoderContext& context) {
    bits_ = &context.bits;
    buffer_ = context.symbol_buffer;
    buffer_size_ = context.symbol_buffer_size;
    std::fill(char_freq_.begin(), char_freq_.begin() + block::char_symbols, std::uint16_t{0});
    std::fill(pos_freq_.begin(), pos_freq_.begin() + block::position_symbols, std::uint16_t{0});
    buffer_used_ = 0;
    // The first put_symbol rotates this to 0x80, which opens a group with a new flag byte.
    group_mask_ = 0x01;
}

void BlockEncoder::put_symbol(unsigned c, unsigned distance_minus_one) {
    group_mask_ = static_cast<std::uint8_t>((group_mask_ >> 1) | (group_mask_ << 7));
    if (group_mask_ == 0x80) {
        // Checked only between groups: a group is at most 25 bytes, one flag byte and eight
        // matches of three, so it can run up to 24 bytes past buffer_size_.
        if (buffer_used_ >= buffer_size_) {
            write_block();
            if (bits_->output_full()) return;
            buffer_used_ = 0;
        }
        group_flag_at_ = buffer_used_;
        buffer_[buffer_used_++] = 0;
    }
    buffer_[buffer_used_++] = static_cast<std::uint8_t>(c);
    ++char_freq_[c];
    if (c >= 256) {
        unsigned d = distance_minus_one;
        unsigned p = static_cast<unsigned>(std::bit_width(d));
        unsigned value = p;
        // The low four bits hold the bit count; the bits below the leading one sit left-aligned
        // above them, ready for emit_code. For d = 100, p is 7, the rest is 36, and value is
        // 0x9007.
        if (p > 1) value |= ((d & ((1u << (p - 1)) - 1)) << (17 - p)) & 0xFFF0;
        buffer_[buffer_used_++] = static_cast<std::uint8_t>(value);
        buffer_[buffer_used_++] = static_cast<std::uint8_t>(value >> 8);
        ++pos_freq_[p];
        buffer_[group_flag_at_] |= group_mask_;
    }
}

void BlockEncoder::close() {
    if (!bits_->output_full()) write_block();
    bits_->close();
}

unsigned BlockEncoder::used_char_lengths() const {
    unsigned n = block::char_symbols;
    while (n > 0 && char_lengths_[n - 1] == 0) --n;
    return n;
}

void BlockEncoder::write_block() {
    unsigned root =
        builder_.build_code(block::char_symbols, char_freq_.data(), char_lengths_.data(), char_codes_.data());
    // The root's frequency is the sum of all leaves, or the count of the sole symbol: either way
    // the number of symbols in the block.
    bits_->emit_bits(16, char_freq_[root]);
    if (root >= block::char_symbols) {
        unsigned n = used_char_lengths();
        count_length_symbols(n);
        unsigned r =
            builder_.build_code(block::length_symbols, lencode_freq_.data(), aux_lengths_.data(), aux_codes_.data());
        if (r >= block::length_symbols)
            write_aux_lengths(block::length_symbols, block::length_count_bits, block::length_code_skip_at);
        else
            bits_->emit_bits(10, r);
        write_char_lengths(n);
    } else {
        // The decoder reads these 28 bits as a constant length code (5 + 5 zero bits), a zero
        // character count (9) and the symbol (9).
        bits_->emit_bits(14, 0);
        bits_->emit_bits(14, root);
    }
    unsigned r = builder_.build_code(block::position_symbols, pos_freq_.data(), aux_lengths_.data(), aux_codes_.data());
    if (r >= block::position_symbols)
        write_aux_lengths(block::position_symbols, block::position_count_bits, block::no_skip);
    else
        bits_->emit_bits(8, r);

    std::size_t at = 0;
    std::uint8_t flags = 0;
    std::uint8_t mask = 0;
    while (at < buffer_used_) {
        if (mask == 0) {
            flags = buffer_[at++];
            mask = 0x80;
            continue;
        }
        unsigned c = buffer_[at++];
        // Only the low byte of a match symbol was buffered; its flag bit brings back the 256.
        if (flags & mask) {
            c += 256;
            unsigned value = buffer_[at] | (buffer_[at + 1] << 8);
            at += 2;
            unsigned p = value & 0x0F;
            bits_->emit_code(char_lengths_[c], char_codes_[c]);
            bits_->emit_code(aux_lengths_[p], aux_codes_[p]);
            if (p > 1) bits_->emit_code(p - 1, value & 0xFFF0);
        } else {
            // A sole symbol has length 0, so emitting it adds no bits.
            bits_->emit_code(char_lengths_[c], char_codes_[c]);
        }
        mask = static_cast<std::uint8_t>(mask >> 1);
    }
    std::fill(char_freq_.begin(), char_freq_.begin() + block::char_symbols, std::uint16_t{0});
    std::fill(pos_freq_.begin(), pos_freq_.begin() + block::position_symbols, std::uint16_t{0});
}

// Must choose the same symbols as write_char_lengths, or that method could emit one that was given
// no code.
void BlockEncoder::count_length_symbols(unsigned n) {
    std::fill(lencode_freq_.begin(), lencode_freq_.begin() + block::length_symbols, std::uint16_t{0});
    unsigned i = 0;
    while (i < n) {
        unsigned k = char_lengths_[i++];
        if (k != 0) {
            ++lencode_freq_[k + 2];
            continue;
        }
        unsigned run = 1;
        while (i < n && char_lengths_[i] == 0) {
            ++i;
            ++run;
        }
        if (run <= 2) {
            lencode_freq_[0] = static_cast<std::uint16_t>(lencode_freq_[0] + run);
        } else if (run <= 18) {
            ++lencode_freq_[1];
        } else if (run == 19) {
            ++lencode_freq_[0];
            ++lencode_freq_[1];
        } else {
            ++lencode_freq_[2];
        }
    }
}

void BlockEncoder::write_char_lengths(unsigned n) {
    bits_->emit_bits(block::char_count_bits, n);
    auto put = [this](unsigned symbol) { bits_->emit_code(aux_lengths_[symbol], aux_codes_[symbol]); };
    unsigned i = 0;
    while (i < n) {
        unsigned k = char_lengths_[i++];
        if (k != 0) {
            put(k + 2);
            continue;
        }
        unsigned run = 1;
        while (i < n && char_lengths_[i] == 0) {
            ++i;
            ++run;
        }
        if (run <= 2) {
            for (unsigned z = 0; z < run; ++z) put(0);
        } else if (run <= 19) {
            if (run == 19) {
                put(0);
                run = 18;
            }
            put(1);
            bits_->emit_bits(4, run - 3);
        } else {
            put(2);
            bits_->emit_bits(9, run - 20);
        }
    }
}

void BlockEncoder::write_aux_lengths(unsigned n, unsigned count_bits, unsigned special_index) {
    unsigned m = n;
    while (m > 0 && aux_lengths_[m - 1] == 0) --m;
    bits_->emit_bits(count_bits, m);
    unsigned i = 0;
    while (i < m) {
        unsigned k = aux_lengths_[i++];
        // Lengths above 6 are a row of ones ended by a zero: 7 is 1110, 9 is 111110.
        if (k <= 6)
            bits_->emit_bits(3, k);
        else
            bits_->emit_bits(k - 3, (1u << (k - 3)) - 2);
        if (i == special_index) {
            while (i < 6 && aux_lengths_[i] == 0) ++i;
            bits_->emit_bits(2, (i - 3) & 3);
        }
    }
}

}  // namespace zok
