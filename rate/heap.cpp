#include "rate/heap.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace tinta::rate {

void keepFreedMemory() {
#if defined(M_TRIM_THRESHOLD) && defined(M_MMAP_THRESHOLD)
    // Blocks above 4 MiB still come from the system and go back to it whole
    // (a line buffer of a wide table, say); below that they are kept, and a
    // thread gives memory back once more than 16 MiB of it lie free.
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
    mallopt(M_TRIM_THRESHOLD, 16 << 20);
#endif
}

}  // namespace tinta::rate
