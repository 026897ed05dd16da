// The host side of guest memory: one 4 GiB address-space reservation whose
// first 512 MiB are a view of a shareable memory object (the console's
// physical memory). Further views of that object and private pages can be
// placed anywhere else in the reservation.
#pragma once

#include <cstddef>
#include <cstdint>

namespace host {

class GuestReservation {
 public:
  static constexpr uint64_t kReservationSize = 1ull << 32;
  static constexpr uint64_t kPhysicalSize = 0x20000000;  // 512 MiB

  // Reserves the range and maps the memory object at its start. Returns
  // nullptr when any step fails (errno tells why).
  static GuestReservation* create();

  uint8_t* base() const { return m_base; }

  // Maps [phys, phys + size) of the memory object at base + offset, replacing
  // whatever was there. Both ranges must lie inside their spaces and outside
  // the physical view.
  bool map_view(uint64_t offset, uint64_t phys, uint64_t size);
  // Puts private zeroed read-write pages at base + offset.
  bool commit(uint64_t offset, uint64_t size);
  // Gives every page back: the memory object reads as zero again, and
  // everything above the physical view is inaccessible again.
  bool reset();

 private:
  GuestReservation(uint8_t* base, int fd) : m_base(base), m_fd(fd) {}
  uint8_t* m_base;
  int m_fd;
};

}  // namespace host
