// The debug-ring events of the current runtime, recorded from the hook the
// runtime calls on whichever thread logs (a hook has no closure: one record
// per process).
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace tftest {

struct RingEvent {
  std::string name;
  uint32_t a;  // the event's first value
  bool operator==(const RingEvent&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const RingEvent& e) { return os << e.name << " " << e.a; }

// Clears the record and installs the hook on the current runtime.
void capture_ring_events();
std::vector<RingEvent> ring_events();

}  // namespace tftest
