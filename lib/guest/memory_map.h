// Fixed guest regions, in address order. A subsystem that owns a region adds
// it here and to kRegions; the checks below reject overlaps at compile time,
// and each owner's record header checks with contains() that its records lie
// inside their region.
#pragma once

#include <cstdint>

namespace guest::memory_map {

struct Region {
  const char* name;
  uint32_t start;
  uint32_t end;  // one past the last byte
};

// True when the size bytes from start lie inside the region.
constexpr bool contains(const Region& r, uint32_t start, uint32_t size) {
  return start >= r.start && start <= r.end && size <= r.end - start;
}

inline constexpr Region kBootData{"boot data: OS globals", 0x80000300, 0x80000400};
inline constexpr Region kGameImage{"game code and data (boot copy of ROM 0x1000)", 0x80000400, 0x800C4000};
inline constexpr Region kUninitialisedData{"uninitialised game data (cleared by the entry)", 0x800C4000, 0x80120000};
inline constexpr Region kWideningRing{"widening display lists (ring)", 0x80800000, 0x80C00000};
inline constexpr Region kSettingsMenu{"settings menu display list and textures", 0x80C00000, 0x80CA78A0};

inline constexpr Region kRegions[] = {kBootData, kGameImage, kUninitialisedData, kWideningRing, kSettingsMenu};

// The game's entry point: the start of its image, where the boot jumps once
// it has copied the game there.
inline constexpr uint32_t kGameEntry = kGameImage.start;

// The stack pointer the console's boot leaves for the game's entry, in the
// free memory above the uninitialised data.
inline constexpr uint32_t kBootStackTop = 0x803FFFA8;

constexpr bool ordered_without_overlap() {
  uint32_t last_end = 0;
  for (const Region& r : kRegions) {
    if (r.start >= r.end || r.start < last_end) return false;
    last_end = r.end;
  }
  return true;
}
static_assert(ordered_without_overlap(), "fixed guest regions must be in address order and must not overlap");
static_assert(kBootStackTop > kUninitialisedData.end && kBootStackTop < kWideningRing.start);

}  // namespace guest::memory_map
