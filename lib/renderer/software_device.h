// The software device: an F3DEX2 display-list interpreter whose geometry
// (lib/renderer/rsp) feeds the software RDP (lib/renderer/rdp), drawn by the
// draw queue's worker threads into guest memory and, at a larger scale or a
// wider aspect, into host-side targets as well.
#pragma once

#include <cstdint>

#include "lib/guest/gbi.h"
#include "lib/renderer/draw_queue.h"
#include "lib/renderer/rdp.h"
#include "lib/renderer/rsp.h"
#include "lib/renderer/rt64.h"
#include "lib/renderer/targets.h"
#include "lib/renderer/warnings.h"

namespace RT64 {

class SoftwareDevice {
 public:
  static constexpr const char* kName = "CPU rasteriser";
  static constexpr int kStackDepth = 18;                 // F3DEX2's display-list stack
  static constexpr uint64_t kCommandLimit = 4'000'000;   // guards against lists that never end
  static constexpr uint32_t kMemoryEnd = 0x1000000;      // the RCP reaches 16 MiB

  // threads: drawing threads (0: one per core).
  explicit SoftwareDevice(unsigned threads = 0);

  // Runs the list at physical address start until its end (or, when end is
  // not 0, until the top level reaches end), drawn for out; returns with the
  // picture in memory.
  void process(uint8_t* rdram, uint32_t start, uint32_t end, RspState& rsp, const OutputConfig& out);
  void set_threads(unsigned threads) { queue.set_threads(threads == 0 ? default_threads() : threads); }
  static unsigned default_threads();

  Warnings warnings;
  DrawQueue queue;
  Targets targets;
  Rdp rdp;
  DeviceStats stats;
};

}  // namespace RT64
