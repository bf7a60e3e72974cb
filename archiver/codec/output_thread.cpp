/*
 * Carries restored bytes through a ring of chunks to a second thread, which runs the CRC and the
 * output. put fills the current chunk and hands over full ones; handed_count_ and written_count_,
 * compared under mutex_, tell which chunks still wait. finish must come before destruction, since
 * stopping drops chunks not yet written.
 */
#include "codec/output_thread.h"

#include <algorithm>
#include <cstring>

#include "base/fatal.h"
#include "codec/block_transfer.h"
#include "system/terminal.h"

namespace zok {

OutputThread::OutputThread(FileStream* output, Crc16& crc)
    : output_(output), crc_(crc), chunks_(chunk_count * chunk_size) {
    BreakSignalsHeld held;
    thread_ = std::thread(&OutputThread::write_chunks, this);
}

OutputThread::~OutputThread() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    handed_over_.notify_one();
    thread_.join();
}

void OutputThread::put(const std::uint8_t* data, std::size_t count) {
    while (count > 0) {
        std::size_t part = std::min(count, chunk_size - filled_);
        std::memcpy(chunk(handed_count_) + filled_, data, part);
        filled_ += part;
        data += part;
        count -= part;
        if (filled_ == chunk_size) hand_over();
    }
}

void OutputThread::finish() {
    if (filled_ > 0) hand_over();
    std::unique_lock lock(mutex_);
    written_.wait(lock, [&] { return failure_ || written_count_ == handed_count_; });
    if (failure_) std::rethrow_exception(failure_);
    // A break while the last blocks went out ends the run too: the writer may have passed its last check.
    check_break();
}

// The chunk being filled goes to the writing thread; the next one is filled once it is free.
void OutputThread::hand_over() {
    std::unique_lock lock(mutex_);
    lengths_[handed_count_ % chunk_count] = filled_;
    ++handed_count_;
    handed_over_.notify_one();
    // The next chunk must be free before it is filled: with a chunk_count of 4, say, at most 3 may
    // be waiting or being written.
    written_.wait(lock, [&] { return failure_ || handed_count_ - written_count_ < chunk_count; });
    if (failure_) std::rethrow_exception(failure_);
    filled_ = 0;
}

void OutputThread::write_chunks() {
    std::unique_lock lock(mutex_);
    for (;;) {
        handed_over_.wait(lock, [&] { return stopping_ || written_count_ < handed_count_; });
        if (stopping_) return;
        const std::uint8_t* data = chunk(written_count_);
        std::size_t length = lengths_[written_count_ % chunk_count];
        // The chunk can be read without the lock, as it is not refilled until written_count_ has
        // passed it.
        lock.unlock();
        try {
            write_with_crc(data, length, output_, crc_);
        } catch (...) {
            // written_count_ stays behind from here on, so the waits in hand_over and finish also
            // test failure_; otherwise they could block forever.
            lock.lock();
            failure_ = std::current_exception();
            written_.notify_one();
            return;
        }
        lock.lock();
        ++written_count_;
        written_.notify_one();
    }
}

}  // namespace zok
