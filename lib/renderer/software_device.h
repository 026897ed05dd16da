// The software device: an F3DEX2 display-list interpreter that hands the RDP
// commands to the software RDP and counts the geometry it does not draw yet.
#pragma once

#include <cstdint>

#include "lib/guest/gbi.h"
#include "lib/renderer/rdp.h"
#include "lib/renderer/rt64.h"

namespace RT64 {

// The RSP's state between lists; rt64_rsp_reset clears it.
struct RspState {
  gbi::SegmentTable segments{};
  uint32_t geometry_mode = 0;
  uint32_t rdphalf_1 = 0, rdphalf_2 = 0;

  uint32_t translate(uint32_t addr) const { return gbi::translate(segments, addr); }
};
// Process-wide, like the console's one RSP.
RspState& rsp_state();

class SoftwareDevice {
 public:
  static constexpr const char* kName = "CPU rasteriser";
  static constexpr int kStackDepth = 18;                 // F3DEX2's display-list stack
  static constexpr uint64_t kCommandLimit = 4'000'000;   // guards against lists that never end

  // Runs the list at physical address start until its end (or, when end is
  // not 0, until the top level reaches end).
  void process(uint8_t* rdram, uint32_t start, uint32_t end, RspState& rsp);

  Rdp rdp;
  DeviceStats stats;
};

}  // namespace RT64
