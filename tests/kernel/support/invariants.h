// Offers: invariant walkers for the kernel's ListHeaders and Heaps.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lib/guest/guest.h"

namespace kerneltest {

// Faults of a ListHeader, one sentence each, empty when sound: walked from
// head along NEXT and from tail along PREV, both walks must meet the same
// records (count of them), the ends must have 0 links outward and every
// inner link must be answered by its neighbour. Walks stop after count + 1
// steps, so a cycle is reported, not followed.
std::string list_faults(const guest::Guest& g, uint32_t list);

// The records from head to tail (at most count + 1 of them).
std::vector<uint32_t> list_records(const guest::Guest& g, uint32_t list);

// Faults of a heap over [base block, end), empty when sound: the blocks tile
// the range in address order, sizes are multiples of 16, the free list holds
// exactly the blocks with a free tail in ascending order with consistent
// links and ends, and blocks outside it have both free links 0.
std::string heap_faults(const guest::Guest& g, uint32_t heap, uint32_t end);

}  // namespace kerneltest
