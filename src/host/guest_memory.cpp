/*
 * Builds guest memory from one inaccessible reservation and then replaces parts of it in place
 * with MAP_FIXED. Views of the memory file share its bytes, while committed pages are private to
 * their range.
 */
#include "src/host/guest_memory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>

namespace host {

namespace {

bool inside(uint64_t off, uint64_t size, uint64_t lo, uint64_t hi) {
  // Comparing size with hi - off avoids a sum that could wrap. With hi at 4 GiB, off 0xFFFFF000
  // leaves 0x1000 bytes, so a size of 0x2000 is refused.
  return size != 0 && off >= lo && off <= hi && size <= hi - off;
}

}  // namespace

GuestReservation* GuestReservation::create() {
  void* base = mmap(nullptr, kReservationSize, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (base == MAP_FAILED) return nullptr;
  int fd = memfd_create("tf-rdram", MFD_CLOEXEC);
  if (fd < 0 || ftruncate(fd, kPhysicalSize) != 0) {
    // The clean-up calls may change errno, which the caller reads for the reason.
    int e = errno;
    if (fd >= 0) close(fd);
    munmap(base, kReservationSize);
    errno = e;
    return nullptr;
  }
  void* view = mmap(base, kPhysicalSize, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED, fd, 0);
  if (view == MAP_FAILED) {
    int e = errno;
    close(fd);
    munmap(base, kReservationSize);
    errno = e;
    return nullptr;
  }
  return new GuestReservation(static_cast<uint8_t*>(base), fd);
}

bool GuestReservation::map_view(uint64_t offset, uint64_t phys, uint64_t size) {
  if (!inside(offset, size, kPhysicalSize, kReservationSize) || !inside(phys, size, 0, kPhysicalSize)) {
    errno = EINVAL;
    return false;
  }
  void* at =
      mmap(m_base + offset, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED, m_fd, static_cast<off_t>(phys));
  return at != MAP_FAILED;
}

bool GuestReservation::commit(uint64_t offset, uint64_t size) {
  if (!inside(offset, size, kPhysicalSize, kReservationSize)) {
    errno = EINVAL;
    return false;
  }
  void* at = mmap(m_base + offset, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
  return at != MAP_FAILED;
}

bool GuestReservation::reset() {
  // Punching out the whole file frees its pages but keeps its length, so the view at the base
  // stays mapped and reads zeros.
  if (fallocate(m_fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, 0, kPhysicalSize) != 0) return false;
  // One fixed mapping covers all views and committed pages above the physical part at once.
  void* at = mmap(m_base + kPhysicalSize, kReservationSize - kPhysicalSize, PROT_NONE,
                  MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED, -1, 0);
  return at != MAP_FAILED;
}

}  // namespace host
