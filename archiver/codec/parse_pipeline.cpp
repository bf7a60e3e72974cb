/*
 * Runs the dictionary's parse on its own thread and passes the symbols to the encoding thread in a
 * ring of chunks. The encoding side calls start, then alternates take_chunk and give_back until
 * take_chunk returns null, then calls finish. Meanwhile follow_input reads the input piece by
 * piece for the CRC and the progress ticks, in step with the encoded position rather than the
 * parser's.
 */
#include "codec/parse_pipeline.h"

#include <algorithm>

#include "base/progress.h"
#include "codec/block_transfer.h"

namespace zok {

class ParsePipeline::ChunkSink {
public:
    explicit ChunkSink(ParsePipeline& pipeline) : pipeline_(pipeline), chunk_(&pipeline.chunks_[0]) {}
    void put_symbol(unsigned c, unsigned distance_minus_one) {
        // The distance sits above the low symbol_bits bits, which hold c.
        chunk_->symbols[chunk_->count++] = c | distance_minus_one << symbol_bits;
        if (chunk_->count == chunk_symbols) chunk_ = pipeline_.hand_over();
    }

private:
    ParsePipeline& pipeline_;
    Chunk* chunk_;
};

ParsePipeline::ParsePipeline(SlidingDictionary& dictionary, unsigned dictionary_bits, unsigned longest_match,
                             FileStream& input, std::uint32_t original_size, Crc16& crc, ProgressState* progress,
                             const std::atomic<bool>* cancel)
    : dictionary_(dictionary), piece_size_(std::uint64_t{1} << dictionary_bits), longest_(longest_match), input_(input),
      original_size_(original_size), unread_(original_size), crc_(crc), progress_(progress), cancel_(cancel),
      piece_(piece_size_) {}

ParsePipeline::~ParsePipeline() {
    if (thread_.joinable()) stop();
}

// The first piece is read before the parse starts, as the dictionary's first fill reads it.
void ParsePipeline::start() {
    read_piece();
    next_piece_at_ = piece_size_;
    dictionary_.begin_segment(input_, 0, original_size_, cancel_);
    thread_ = std::thread(&ParsePipeline::parse, this);
}

void ParsePipeline::parse() {
    try {
        ChunkSink sink(*this);
        dictionary_.parse_member(sink, [this] { return stopping_.load(std::memory_order_relaxed); });
    } catch (...) {
        error_ = std::current_exception();
    }
    std::lock_guard lock(mutex_);
    // The last chunk counts as filled however few symbols it has, even none when the previous one
    // was filled exactly or the parse failed.
    ++filled_;
    parsed_ = true;
    changed_.notify_all();
}

ParsePipeline::Chunk* ParsePipeline::hand_over() {
    std::unique_lock lock(mutex_);
    ++filled_;
    changed_.notify_all();
    // A chunk being read still counts as occupied, because taken_ moves in give_back and not in
    // take_chunk.
    changed_.wait(lock, [this] { return filled_ - taken_ < chunk_total || stopping_; });
    // Once the encoder has stopped, nothing reads the chunks any more.
    Chunk* next = &chunks_[filled_ % chunk_total];
    next->count = 0;
    return next;
}

const ParsePipeline::Chunk* ParsePipeline::take_chunk() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return taken_ < filled_ || parsed_; });
    // Null comes after the parse has ended and every chunk was given back; without give_back the
    // same chunk is returned again.
    if (taken_ == filled_) return nullptr;
    return &chunks_[taken_ % chunk_total];
}

void ParsePipeline::give_back() {
    std::lock_guard lock(mutex_);
    ++taken_;
    changed_.notify_all();
}

// The dictionary on one thread reads piece k once its cursor reaches k windows less the
// longest match; after a symbol its cursor stands at the next symbol's position.
void ParsePipeline::follow_input(std::uint64_t next_boundary) {
    // With pieces of 4,096 and a longest match of 256, the second piece is read when the boundary
    // reaches 3,840.
    while (next_boundary + longest_ >= next_piece_at_) {
        read_piece();
        next_piece_at_ += piece_size_;
    }
}

void ParsePipeline::read_piece() {
    // After a cancel the pieces are skipped, yet follow_input still advances next_piece_at_, so
    // its loop ends.
    if (cancel_ != nullptr && cancel_->load(std::memory_order_relaxed)) return;
    const std::size_t want = std::min<std::uint64_t>(piece_size_, unread_);
    const std::size_t got = read_with_crc(piece_.data(), want, input_, crc_);
    unread_ -= static_cast<std::uint32_t>(got);
    if (got > 0 && progress_ != nullptr) progress_->indicator_tick('o');
}

void ParsePipeline::stop() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex although it is atomic; otherwise hand_over could test it just before
        // the change and sleep through the notification.
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void ParsePipeline::finish() {
    // This does not set stopping_, so the chunks must be drained first or a parser waiting in
    // hand_over would never end. After the join error_ can be read without the lock.
    thread_.join();
    if (error_) std::rethrow_exception(error_);
}

}  // namespace zok
