#include "src/tf_os/hooks.h"

namespace tf {

OsHookState& os_hook_state() {
  // Documented process-wide value: the game's one set of OS hooks.
  static OsHookState& state = *new OsHookState;
  return state;
}

void OsHookState::reset() {
  ai_event.clear();
  pi_event.clear();
  ai_last_length.store(0);
  ai_pending_buffers.store(0);
  data_bound.store(false);
}

}  // namespace tf
