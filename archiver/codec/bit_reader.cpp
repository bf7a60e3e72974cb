/*
 * Supplies a member's bytes in blocks, reads zeros past its end and remembers where real data
 * stopped, so that a failure is raised only once a decoder has used such bytes.
 */
#include "codec/bit_reader.h"

#include <algorithm>
#include <cstring>

#include "base/fatal.h"

namespace zok {

void ByteSource::open(FileStream& input, std::uint32_t packed_size, const std::atomic<bool>* cancel) {
    input_ = &input;
    cancel_ = cancel;
    left_ = packed_size;
    fetched_ = 0;
    missing_from_ = ~std::uint64_t{0};
    available_ = packed_size;
    delivered_ = 0;
    next_ = end_ = buffer_.data();
}

void ByteSource::fill() {
    if (cancel_ != nullptr && cancel_->load(std::memory_order_relaxed)) fatal_error(Failure::ctrl_break);
    auto kept = static_cast<std::size_t>(end_ - next_);
    // Unread bytes move to the front so that ensure can offer its bytes in one piece.
    std::memmove(buffer_.data(), next_, kept);
    std::size_t room = block - kept;
    std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(room, left_));
    std::size_t got = want > 0 ? input_->read_block(buffer_.data() + kept, want) : 0;
    if (got < want) {
        // If the stream holds 60 bytes of a 100-byte member, both limits become 60; later
        // shortfalls cannot raise them.
        missing_from_ = std::min(missing_from_, fetched_ + got);
        available_ = std::min(available_, missing_from_);
    }
    left_ -= want;
    // Past the member, and where the stream fell short, the bytes read as zeros.
    std::memset(buffer_.data() + kept + got, 0, room - got);
    // Counts the zeros too, so fetched_ less the unread bytes is the index of next_.
    fetched_ += room;
    next_ = buffer_.data();
    end_ = buffer_.data() + kept + room;
}

void ByteSource::fail_after(std::uint64_t taken) const {
    if (lacks_any_of(taken)) fatal_error(Failure::cant_read_file, input_->report_name());
    fatal_error(Failure::broken_archive, input_->report_name());
}

}  // namespace zok
