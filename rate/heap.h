// rate/heap.h: how the batch tool's process keeps the memory it frees.
#pragma once

namespace tinta::rate {

// Lets every thread keep what it frees, up to a few megabytes, for the next
// light it rates.  Rating a light takes a few hundred kilobytes and gives
// them back; the C library otherwise returns a thread's free memory to the
// system as soon as more than 128 KiB of it lie at the top, and the next
// light faults every page of it in again, each fault taking a lock that all
// the workers share.  A no-op where the C library has no such setting.
void keepFreedMemory();

}  // namespace tinta::rate
