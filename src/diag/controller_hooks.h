// The debug and automation tools that the controller read runs, at their
// places in it (on the game's scheduler thread, under pad_mutex). The null
// twin does nothing; the port's runs the pad script, autoplay, the start
// level, the pad recording, the watch list, the option bits and the pokes.
#pragma once

#include <cstdint>
#include <memory>

namespace tf {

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
// The process's: each tool built from the environment and the settings at
// its first use (the first controller read).
ControllerHooks& port_controller_hooks();

}  // namespace tf
