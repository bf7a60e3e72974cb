/*
 * Runs queued tasks on worker threads while one writer collects them by ticket. Submitting appends
 * an entry; a worker picks one through next_entry, runs it with the mutex released, then records
 * its outcome under the mutex. Waiting or forgetting marks an entry used, and entries leave the
 * front once both used and done, which moves the window of tasks that may start. A ticket
 * therefore has to be waited for or forgotten once, or later ones eventually stall.
 */
#include "ops/codec_workers.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <system_error>

#include "base/fatal.h"
#include "codec/codec.h"
#include "system/terminal.h"

namespace zok {
namespace {

// How often a waiting writer looks for a break.
constexpr auto break_poll = std::chrono::milliseconds(50);

bool is_break(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const FatalError& e) {
        return e.kind == Failure::ctrl_break;
    } catch (...) {
        return false;
    }
}

}  // namespace

// Accepts a whole decimal number from 1 to 256: "8" gives 8, while "8x", "0" and "300" fall back
// to the core count. hardware_concurrency may return 0, hence the minimum of 1.
unsigned worker_count() {
    if (const char* given = std::getenv("ZOK_WORKERS")) {
        char* end = nullptr;
        unsigned long n = std::strtoul(given, &end, 10);
        if (end != given && *end == '\0' && n >= 1 && n <= 256) return static_cast<unsigned>(n);
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

CodecWorkers::CodecWorkers(unsigned workers, std::optional<unsigned> method) : ahead_(2 * std::size_t{workers}) {
    BreakSignalsHeld held;
    // New threads block on this mutex until the loop ends, so a worker whose codec setup fails
    // cannot decrement working_ before it was counted.
    std::lock_guard lock(mutex_);
    try {
        for (unsigned i = 0; i < workers; ++i) {
            threads_.emplace_back(&CodecWorkers::work, this, method);
            ++working_;
        }
    } catch (const std::system_error&) {
        // A thread, process or address-space limit: the threads started do the work.
    }
}

CodecWorkers::~CodecWorkers() {
    {
        // Setting the flag under the mutex keeps a worker from missing the wakeup between testing
        // its condition and going to sleep.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    work_ready_.notify_all();
    for (std::thread& t : threads_) t.join();
}

std::size_t CodecWorkers::submit(Task task) {
    std::size_t ticket;
    {
        std::lock_guard lock(mutex_);
        ticket = waited_for_ + entries_.size();
        entries_.emplace_back().task = std::move(task);
    }
    work_ready_.notify_one();
    return ticket;
}

// The task the writer waits for comes first; others only while few wait to be used.
CodecWorkers::Entry* CodecWorkers::next_entry() {
    if (wanted_ && !entries_[*wanted_ - waited_for_].started) return &entries_[*wanted_ - waited_for_];
    next_unstarted_ = std::max(next_unstarted_, waited_for_);
    while (next_unstarted_ - waited_for_ < entries_.size() && entries_[next_unstarted_ - waited_for_].started)
        ++next_unstarted_;
    // With 4 workers ahead_ is 8: if waited_for_ is 10, tickets 10 to 17 may start, and 18 has to
    // wait until 10 is dropped.
    if (next_unstarted_ - waited_for_ >= entries_.size() || next_unstarted_ - waited_for_ >= ahead_) return nullptr;
    return &entries_[next_unstarted_ - waited_for_];
}

void CodecWorkers::work(std::optional<unsigned> method) {
    Codec codec;
    try {
        if (method) codec.prepare_encoder(*method);
    } catch (...) {
        std::lock_guard lock(mutex_);
        --working_;
        task_done_.notify_all();
        return;
    }
    std::unique_lock lock(mutex_);
    for (;;) {
        Entry* entry = nullptr;
        work_ready_.wait(lock, [&] { return stopping_ || (entry = next_entry()) != nullptr; });
        if (stopping_) return;
        // The pointer stays valid without the lock: a deque's push at the back and pop at the
        // front leave other elements in place, and drop_used keeps an entry that is not done.
        entry->started = true;
        lock.unlock();
        std::exception_ptr error;
        try {
            entry->task(codec, stopping_);
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        entry->done = true;
        entry->task = nullptr;
        // A break belongs to the run, not to this task: whoever waits hears of it.
        if (error && is_break(error)) {
            // Never cleared, so each later wait throws the break too.
            if (!shared_error_) shared_error_ = error;
        } else {
            entry->error = error;
        }
        drop_used();
        task_done_.notify_all();
    }
}

void CodecWorkers::wait(std::size_t ticket) {
    std::unique_lock lock(mutex_);
    Entry& entry = entries_.at(ticket - waited_for_);
    wanted_ = ticket;
    work_ready_.notify_all();
    while (!entry.done && !shared_error_ && working_ > 0) {
        // The timeout gets the break checked even when no task finishes.
        task_done_.wait_for(lock, break_poll);
        if (break_pending()) {
            lock.unlock();
            check_break();
            lock.lock();
        }
    }
    wanted_.reset();
    if (shared_error_) std::rethrow_exception(shared_error_);
    std::exception_ptr error = entry.error;
    entry.used = true;
    // Reached undone only when no worker is left; marking it done lets drop_used remove it.
    if (!entry.done) {
        entry.started = entry.done = true;
        entry.task = nullptr;
    }
    drop_used();
    lock.unlock();
    work_ready_.notify_all();
    if (error) std::rethrow_exception(error);
}

void CodecWorkers::forget(std::size_t ticket) {
    {
        std::lock_guard lock(mutex_);
        Entry& entry = entries_.at(ticket - waited_for_);
        entry.used = true;
        if (!entry.started) {
            entry.started = entry.done = true;
            entry.task = nullptr;
        }
        drop_used();
    }
    work_ready_.notify_all();
}

// Entries that are used and no longer running leave the front of the queue.
void CodecWorkers::drop_used() {
    while (!entries_.empty() && entries_.front().used && entries_.front().done) {
        entries_.pop_front();
        ++waited_for_;
    }
}

}  // namespace zok
