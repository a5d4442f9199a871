// rate/parallel.cpp
#include "rate/parallel.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace tinta::rate {

// Spreads indexed work over threads that draw runs of indices from a shared counter, so a slow run
// holds up only its own thread. startThreads settles for the threads it gets, and parallelFor does
// the work itself when it gets none. While threads work, the caller reports progress if asked,
// then joins them.
std::size_t startThreads(std::vector<std::jthread>& threads, std::size_t count,
                         const std::function<void()>& body) {
    const std::size_t before = threads.size();
    try {
        threads.reserve(before + count);
        for (std::size_t t = 0; t < count; ++t) threads.emplace_back(body);
    } catch (const std::exception&) {
        // The threads started do the work.
    }
    return threads.size() - before;
}

void parallelFor(std::size_t count, int jobs, std::size_t run,
                 const std::function<void(std::size_t)>& work,
                 const std::function<void(std::size_t)>& progress,
                 std::chrono::milliseconds interval) {
    run = std::max<std::size_t>(run, 1);
    // Rounds up: count 10 and run 4 give 3 runs, the last holding indices 8 and 9, so at most 3
    // threads start.
    const std::size_t runs = (count + run - 1) / run;
    const std::size_t threadCount = std::min<std::size_t>(std::size_t(std::max(jobs, 1)), runs);
    if (threadCount <= 1 && !progress) {
        for (std::size_t i = 0; i < count; ++i) work(i);
        return;
    }

    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> done{0};
    std::mutex mutex;
    std::condition_variable finished;
    const auto worker = [&] {
        for (std::size_t first = next.fetch_add(run); first < count; first = next.fetch_add(run)) {
            const std::size_t last = std::min(first + run, count);
            for (std::size_t i = first; i < last; ++i) work(i);
            // fetch_add returns the value before adding, so exactly one thread sees the total
            // reach count.
            if (done.fetch_add(last - first) + (last - first) == count) {
                const std::lock_guard lock(mutex);
                finished.notify_all();
            }
        }
    };
    // Declared after the state the workers refer to, so it is destroyed, and its threads joined,
    // first.
    std::vector<std::jthread> threads;
    if (startThreads(threads, threadCount, worker) == 0) worker();  // none started: this one
    if (progress) {
        std::unique_lock lock(mutex);
        // With count 0, or once this thread did the work itself, the condition holds at once and
        // progress is not called.
        while (!finished.wait_for(lock, interval, [&] { return done.load() == count; })) {
            progress(done.load());
        }
    }
}  // the threads join here

}  // namespace tinta::rate
