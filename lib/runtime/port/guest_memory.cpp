/*
 * Keeps one process-wide reservation and adds views and committed pages to it in 64 KiB units.
 * setup_guest_memory must come first: without a reservation the base is null and mapping and
 * committing return false. Committed page numbers are remembered under a mutex, so overlapping
 * regions commit a page once until a reset forgets it.
 */
#include "lib/runtime/port/guest_memory.h"

#include <mutex>
#include <set>

#include "lib/guest/address.h"
#include "src/host/guest_memory.h"

namespace rt {

namespace {

constexpr uint32_t kPage = 0x10000;  // view and commit granularity (Windows placeholder rule, kept)

// Process-wide: one reservation per process, never released.
host::GuestReservation* g_reservation = nullptr;
std::once_flag g_setup_once;

std::mutex g_committed_mutex;    // guards g_committed
std::set<uint32_t> g_committed;  // committed 64 KiB page numbers (address / 0x10000)

uint64_t reservation_offset(uint32_t guest_addr) { return guest::image_offset(guest_addr); }

}  // namespace

uint8_t* setup_guest_memory() {
  std::call_once(g_setup_once, [] { g_reservation = host::GuestReservation::create(); });
  return guest_memory_base();
}

uint8_t* guest_memory_base() { return g_reservation ? g_reservation->base() : nullptr; }

bool map_code_view(uint32_t vaddr, uint32_t phys, uint32_t size) {
  if (!g_reservation || vaddr % kPage || phys % kPage || size % kPage) return false;
  return g_reservation->map_view(reservation_offset(vaddr), phys, size);
}

bool commit_vm_region(uint32_t vaddr, uint32_t size) {
  if (!g_reservation) return false;
  std::lock_guard lock(g_committed_mutex);
  uint64_t first = vaddr / kPage;
  // Widened to 64 bits so that a region reaching 4 GiB does not wrap. Address 0x18000 with size
  // 0x10000 gives pages 1 to 2.
  uint64_t last = (static_cast<uint64_t>(vaddr) + size - 1) / kPage;
  if (size == 0) return true;
  for (uint64_t n = first; n <= last; n++) {
    if (g_committed.count(static_cast<uint32_t>(n))) continue;
    // A failure leaves the earlier pages committed and recorded, so a repeated call goes on from
    // the page that failed.
    if (!g_reservation->commit(reservation_offset(static_cast<uint32_t>(n * kPage)), kPage)) return false;
    g_committed.insert(static_cast<uint32_t>(n));
  }
  return true;
}

void reset_guest_memory() {
  if (!g_reservation) return;
  std::lock_guard lock(g_committed_mutex);
  g_reservation->reset();
  g_committed.clear();
}

}  // namespace rt
