/*
 * Builds the event on an eventfd counter; create has to succeed before the other calls have an
 * effect.
 */
#include "src/host/wake_event.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace host {

bool WakeEvent::create() {
  m_fd = eventfd(0, EFD_CLOEXEC);
  return m_fd >= 0;
}

void WakeEvent::signal() {
  if (m_fd < 0) return;
  uint64_t one = 1;
  int saved_errno = errno;
  ssize_t ignored = write(m_fd, &one, sizeof one);
  (void)ignored;
  errno = saved_errno;
}

void WakeEvent::wait() {
  uint64_t count;
  // One read takes the whole count: three earlier signals end one wait.
  while (read(m_fd, &count, sizeof count) < 0 && errno == EINTR) {
  }
}

}  // namespace host
