#pragma once
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "ops/codec_workers.h"

namespace zok {

// Jobs that workers do ahead of the one thread that writes, in the order that thread takes
// their results. A planned job holds only what starts it; only a few per worker are handed
// over at a time, so what their results hold (buffers, temporary files) stays bounded however
// many are planned. A job planned before the one taken or forgotten was passed over: it goes.
template <class Job, class Result>
class WorkAhead {
public:
    using Work = std::function<void(const Job& job, Result& result, Codec& codec, const std::atomic<bool>& stopping)>;

    WorkAhead(unsigned workers, std::optional<unsigned> method, Work work)
        : window_(2 * std::size_t{workers}), work_(std::move(work)), workers_(workers, method) {}

    void plan(Job job) {
        planned_.push_back(std::move(job));
        hand_over();
    }

    // The job that `picks` selects among those handed over, or null.
    template <class Pick>
    const Job* find(Pick picks) const {
        auto at = std::find_if(handed_.begin(), handed_.end(), [&](const Handed& h) { return picks(h.job); });
        return at == handed_.end() ? nullptr : &at->job;
    }

    // The result of the job that `picks` selects, once complete; null when none is handed over.
    // A worker's fatal error on it is thrown here.
    template <class Pick>
    std::shared_ptr<Result> take(Pick picks) {
        std::optional<Handed> taken = pass_to(picks);
        if (!taken) return nullptr;
        workers_.wait(taken->ticket);
        return std::move(taken->result);
    }

    // The result of the job that `picks` selects will not be used.
    template <class Pick>
    void forget(Pick picks) {
        if (std::optional<Handed> passed = pass_to(picks)) workers_.forget(passed->ticket);
    }

private:
    struct Handed {
        Job job;
        std::size_t ticket;
        std::shared_ptr<Result> result;
    };

    // Removes the job that `picks` selects and the jobs before it, and hands over more.
    template <class Pick>
    std::optional<Handed> pass_to(Pick picks) {
        auto at = std::find_if(handed_.begin(), handed_.end(), [&](const Handed& h) { return picks(h.job); });
        if (at == handed_.end()) return std::nullopt;
        for (auto passed = handed_.begin(); passed != at; ++passed) workers_.forget(passed->ticket);
        Handed picked = std::move(*at);
        handed_.erase(handed_.begin(), at + 1);
        hand_over();
        return picked;
    }

    void hand_over() {
        while (handed_.size() < window_ && !planned_.empty()) {
            auto result = std::make_shared<Result>();
            std::size_t ticket = workers_.submit(
                [this, job = planned_.front(), result](Codec& codec, const std::atomic<bool>& stopping) {
                    work_(job, *result, codec, stopping);
                });
            handed_.push_back(Handed{std::move(planned_.front()), ticket, std::move(result)});
            planned_.pop_front();
        }
    }

    const std::size_t window_;
    const Work work_;
    std::deque<Job> planned_;
    std::deque<Handed> handed_;
    CodecWorkers workers_;  // last, so that it stops before the results it writes go
};

}  // namespace zok
