// Fixed guest regions, in address order. Subsystems that own a region add it
// here; the checks below reject overlaps at compile time.
#pragma once

#include <cstdint>

namespace guest::memory_map {

struct Region {
  const char* name;
  uint32_t start;
  uint32_t end;  // one past the last byte
};

inline constexpr Region kRegions[] = {
    {"boot data: OS globals", 0x80000300, 0x80000400},
    {"game code and data (boot copy of ROM 0x1000)", 0x80000400, 0x800C4000},
    {"uninitialised game data (cleared by the entry)", 0x800C4000, 0x80120000},
    {"widening display lists (ring)", 0x80800000, 0x80C00000},
    {"settings menu display list and textures", 0x80C00000, 0x80CA78A0},
};

constexpr bool ordered_without_overlap() {
  for (size_t i = 0; i < sizeof kRegions / sizeof kRegions[0]; i++) {
    if (kRegions[i].start >= kRegions[i].end) return false;
    if (i > 0 && kRegions[i - 1].end > kRegions[i].start) return false;
  }
  return true;
}
static_assert(ordered_without_overlap(), "fixed guest regions must be in address order and must not overlap");

}  // namespace guest::memory_map
