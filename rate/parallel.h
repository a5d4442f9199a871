// rate/parallel.h
#pragma once
#include <cstddef>
#include <functional>

namespace tinta::rate {

// Calls work(i) for every i in 0 ... count - 1 on up to jobs threads (at
// least one), handing out runs of run consecutive indices.  When progress is
// given, the calling thread calls it with the number of indices done about
// ten times a second while the work runs.  Returns when every call has
// returned, on as many threads as the system starts (the calling thread
// alone when it starts none); work must not throw.
void parallelFor(std::size_t count, int jobs, std::size_t run,
                 const std::function<void(std::size_t)>& work,
                 const std::function<void(std::size_t)>& progress = {});

}  // namespace tinta::rate
