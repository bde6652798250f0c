#include "common/FreedMemory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// Up to this much free memory at the top of the heap stays with the program; more is given back.
constexpr int kKeptBytes = 64 * 1024 * 1024;
// Blocks below this size come from the heap, so that they too are kept (and found again) when freed.
// Left alone, the allocator raises its bound after the first big block it frees; fixing the kept
// amount stops that, so the bound is set here to where it would have risen.
constexpr int kHeapBlockLimit = 32 * 1024 * 1024;

} // namespace

void keepFreedMemoryForReuse()
{
#if defined(__GLIBC__)
    mallopt(M_TRIM_THRESHOLD, kKeptBytes);
    mallopt(M_MMAP_THRESHOLD, kHeapBlockLimit);
#endif
}
