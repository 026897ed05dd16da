// An auto-reset event: signal() may be called from a signal handler; wait()
// blocks until the next signal and resets the event.
#pragma once

namespace host {

class WakeEvent {
 public:
  // False when the system has no descriptor left for it.
  bool create();
  bool valid() const { return m_fd >= 0; }
  void signal();
  void wait();

 private:
  int m_fd = -1;
};

}  // namespace host
