/*
 * Tunes glibc's allocator through mallopt and malloc_trim; setting either threshold also turns off
 * glibc's dynamic adjustment, so the fixed values stay.
 */
#include "server/FreedMemory.h"

#include <cstdlib> // defines __GLIBC__ under glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void FreedMemory::returnToSystem() noexcept
{
#if defined(__GLIBC__)
    constexpr int ownMappingFrom = 256 * 1024;
    constexpr int trimmedPast = 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, ownMappingFrom);
    mallopt(M_TRIM_THRESHOLD, trimmedPast);
#endif
}

void FreedMemory::release() noexcept
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
