#pragma once

// Memory a finished report freed, handed back to the system.
//
// Each report worker allocates from a malloc arena of its own (glibc). Left to itself,
// glibc raises its thresholds after the first large block is freed, and from then on a
// worker's arena keeps the memory of the largest report it read. With two workers, a
// large file read by one and then by the other would hold that memory twice, for good.
namespace FreedMemory {

// Fixes the C library's thresholds for the whole process, once at start: blocks of
// 256 KiB or more are mapped on their own and unmapped when freed, and an arena gives
// back the free memory at its end past 1 MiB. Does nothing where the C library is not
// glibc.
void returnToSystem() noexcept;

// Gives back the free memory inside every arena too, which the thresholds do not
// reach. Costs a walk of the free lists: called once per report, after its work is
// freed. Does nothing where the C library is not glibc.
void release() noexcept;

} // namespace FreedMemory
