#include "src/shared/port.h"

#include <cstdio>
#include <cstdlib>

namespace tf {

namespace {

// The documented process-wide pointer (port.h).
std::atomic<Port*> g_process_port{nullptr};

}  // namespace

Port& process_port() {
  Port* port = g_process_port.load();
  if (!port) {
    // A callback ran before start-up (or a test) set the Port: a fault of ours.
    std::fputs("process_port: no Port was set\n", stderr);
    std::abort();
  }
  return *port;
}

Port* process_port_if_set() { return g_process_port.load(); }

void set_process_port(Port* port) { g_process_port.store(port); }

DiagSwitches DiagSwitches::from_environment() {
  auto set = [](const char* name) { return std::getenv(name) != nullptr; };
  DiagSwitches s;
  s.trace = set("TF_TRACE");
  s.trace_vi = set("TF_TRACE_VI");
  s.trace_rumble = set("TF_TRACE_RUMBLE");
  s.rt64_developer = set("TF_RT64_DEV");
  s.dl_geometry = set("TF_DL_GEOM");
  s.menu_debug = set("TF_MENU_DEBUG");
  if (const char* text = std::getenv("TF_CULL_EXTRA_DEG"))
    s.cull_extra_angle = static_cast<float>(std::atof(text) * 3.1415927 / 180.0);
  return s;
}

}  // namespace tf
