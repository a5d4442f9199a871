// rate/parallel.h
#pragma once
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <functional>
#include <thread>
#include <vector>

namespace tinta::rate {

// jobs when it is given (above 0), else one per core the system has.
[[nodiscard]] inline int jobsOrEveryCore(int jobs) {
    return jobs > 0 ? jobs : std::max(1, int(std::thread::hardware_concurrency()));
}

// Adds up to count threads running body to threads: as many as the system
// starts (out of threads or memory, the starting ends and those started go
// on).  Returns how many it started.
std::size_t startThreads(std::vector<std::jthread>& threads, std::size_t count,
                         const std::function<void()>& body);

// Calls work(i) for every i in 0 ... count - 1 on up to jobs threads (at
// least one), handing out runs of run consecutive indices.  When progress is
// given, the calling thread calls it with the number of indices done every
// interval (ten times a second by default) while the work runs.  Returns
// when every call has returned, on as many threads as the system starts (the
// calling thread alone when it starts none); work must not throw.
void parallelFor(std::size_t count, int jobs, std::size_t run,
                 const std::function<void(std::size_t)>& work,
                 const std::function<void(std::size_t)>& progress = {},
                 std::chrono::milliseconds interval = std::chrono::milliseconds(100));

}  // namespace tinta::rate
