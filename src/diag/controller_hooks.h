// The debug and automation tools that the controller read runs, at their
// places in it (on the game's scheduler thread, under pad_mutex). The null
// twin does nothing; the port's runs the pad script, autoplay, the start
// level, the pad recording, the watch list, the option bits and the pokes.
#pragma once

#include <cstdint>
#include <optional>

#include "src/diag/automation.h"
#include "src/diag/debug_watch.h"
#include "src/diag/pad_record.h"
#include "src/diag/pad_script.h"

namespace tf {

struct Port;

class ControllerHooks {
 public:
  virtual ~ControllerHooks() = default;
  // rdram is null while guest memory is not mapped; now_ms is SDL's ticks.
  // Port 0, after the release latch; reads is the port-1 read count with
  // this read.
  virtual void port0_input(uint8_t* /*rdram*/, uint32_t /*now_ms*/, uint32_t /*reads*/, uint16_t& /*buttons*/,
                           float& /*x*/, float& /*y*/) {}
  // Every read of every port.
  virtual void every_read(uint8_t* /*rdram*/) {}
  // Port 0, after the option bits.
  virtual void port0_late(uint8_t* /*rdram*/, uint32_t /*now_ms*/) {}
};

// The null twin.
ControllerHooks& no_controller_hooks();

// The port's: each tool built from the environment and the Port's settings at
// its first use (the first controller read that needs it); the level ends
// autoplay asks for go to the Port's task start.
class PortControllerHooks final : public ControllerHooks {
 public:
  explicit PortControllerHooks(Port& port) : m_port(port) {}

  void port0_input(uint8_t* rdram, uint32_t now_ms, uint32_t reads, uint16_t& buttons, float& x, float& y) override;
  void every_read(uint8_t* rdram) override;
  void port0_late(uint8_t* rdram, uint32_t now_ms) override;

 private:
  DebugWatch& watch();

  Port& m_port;
  std::optional<PadScript> m_pad_script;
  std::optional<Autoplay> m_autoplay;
  std::optional<StartLevel> m_start_level;
  std::optional<PadRecorder> m_recorder;
  std::optional<DebugWatch> m_watch;
};

}  // namespace tf
