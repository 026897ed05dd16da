// Guest memory as the port sets it up inside the runtime: one 4 GiB
// reservation at rdram whose first 512 MiB are the console's physical memory,
// with TLB mappings as further views of it (code) or private pages (paged
// data regions) at the virtual address itself, so that every guest access is
// rdram + guest::image_offset(address) with no translation step.
#pragma once

#include <cstdint>

namespace rt {

// Creates the reservation once per process (later calls return the same
// base). nullptr when it cannot be set up; the caller reports
// "Failed to allocate memory!".
uint8_t* setup_guest_memory();
// The base, or nullptr before setup.
uint8_t* guest_memory_base();

// Maps (physical offset, size) of physical memory at a guest virtual address.
// All three must be multiples of 64 KiB. A later mapping at an address
// replaces the earlier one.
bool map_code_view(uint32_t vaddr, uint32_t phys, uint32_t size);

// Commits private zeroed memory for every 64 KiB page the region touches;
// pages committed before are left as they are.
bool commit_vm_region(uint32_t vaddr, uint32_t size);

// Tests only: gives every page back, drops views and committed pages, so the
// next test starts from zeroed physical memory.
void reset_guest_memory();

}  // namespace rt
