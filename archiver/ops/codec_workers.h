#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace zok {

class Codec;

// Threads that code members ahead of the one thread that writes the archive and the
// console. Each worker has a codec of its own (with the encoder prepared for `method` when
// one is given). Tasks are started in the order submitted, except that a task the writer
// waits for goes first, and only a few more than there are workers run ahead of the writer,
// so what they leave behind (temporary files) stays bounded. A worker that cannot be started,
// or cannot set up its codec, leaves the tasks to the others; when none is left, a task waited
// for is done by nobody and its result stays as it was made: the writer does the work itself.
class CodecWorkers {
public:
    // `stopping` is set when the workers are being stopped: a task then ends early; its
    // result is not used.
    using Task = std::function<void(Codec& codec, const std::atomic<bool>& stopping)>;

    CodecWorkers(unsigned workers, std::optional<unsigned> method);
    // Stops the workers; a task that is running ends early.
    ~CodecWorkers();
    CodecWorkers(const CodecWorkers&) = delete;
    CodecWorkers& operator=(const CodecWorkers&) = delete;

    // Returns the task's ticket: 0, 1, 2, ... in submission order.
    std::size_t submit(Task task);
    // Waits until the task has run, or no worker is left to run it, with an eye on the break
    // signal. Throws the task's own fatal error or a break any worker noticed.
    void wait(std::size_t ticket);
    // The task's result will not be used: it does not start, or runs to its end unheeded.
    void forget(std::size_t ticket);

private:
    struct Entry {
        Task task;
        bool started = false;
        bool done = false;
        bool used = false;  // waited for
        std::exception_ptr error;
    };

    void work(std::optional<unsigned> method);
    Entry* next_entry();
    void drop_used();

    const std::size_t ahead_;
    std::mutex mutex_;
    std::condition_variable work_ready_;
    std::condition_variable task_done_;
    std::deque<Entry> entries_;  // by ticket
    std::size_t next_unstarted_ = 0;
    std::size_t waited_for_ = 0;         // the ticket of entries_.front()
    std::optional<std::size_t> wanted_;  // the ticket the writer waits for
    std::exception_ptr shared_error_;    // a break
    std::size_t working_ = 0;            // workers started that have their codec, or may yet
    std::atomic<bool> stopping_{false};
    std::vector<std::thread> threads_;
};

// Workers for one run: ZOK_WORKERS when it holds a number from 1 up, else every core.
unsigned worker_count();

}  // namespace zok
