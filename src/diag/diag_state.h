// The diagnostics' part of the Port: the debug ring, the level ends that
// autoplay and TF_LEVEL_END ask for, the tools the controller read runs and
// the menu script.
#pragma once

#include <atomic>
#include <optional>

#include "src/diag/controller_hooks.h"
#include "src/diag/level_end.h"
#include "src/diag/menu_script.h"
#include "src/diag/ring_log.h"

namespace tf {

struct Port;

struct DiagState {
  // TF_LEVEL_END is read now; the ring's options at its first event.
  explicit DiagState(Port& port)
      : ring(port, process_clock_ms, ring_options_from_environment),
        level_end(level_end_request, forced_level_end_from_environment(), steady_clock_ns),
        controller_hooks(port) {}

  // Set by autoplay (controller read, game thread), taken by the task start.
  std::atomic<bool> level_end_request{false};
  DebugRing ring;
  LevelEnd level_end;  // the task start's, on the thread that starts a task
  PortControllerHooks controller_hooks;
  // TF_MENU_SCRIPT's script, run by the host update; start-up makes it, as
  // its calls reach the settings menu above.
  std::optional<MenuScript> menu_script;
};

}  // namespace tf
