// The options menu's texts in the game's data: slots (words holding a text
// pointer) the item callbacks point their items at, and the volume format.
#pragma once

#include <cstdint>

#include "lib/guest/memory_map.h"

namespace game::frontend::options_data {

inline constexpr uint32_t kLayoutSlots[2] = {0x800C1474, 0x800C1478};  // by control layout
inline constexpr uint32_t kSplitSlots[2] = {0x800C1484, 0x800C1480};   // by orientation
inline constexpr uint32_t kVolumeBSlot = 0x800C148C;                   // these three hold a text buffer filled anew
inline constexpr uint32_t kVolumeASlot = 0x800C1494;
inline constexpr uint32_t kVolumeCSlot = 0x800C14A0;
inline constexpr uint32_t kStereoSlot = 0x800C14A8;
inline constexpr uint32_t kMonoSlot = 0x800C14AC;
inline constexpr uint32_t kOnSlot = 0x800C14B8;
inline constexpr uint32_t kOffSlot = 0x800C1670;
inline constexpr uint32_t kVolumeFormat = 0x800A9D88;  // takes volume / 8

static_assert(guest::memory_map::contains(guest::memory_map::kGameImage, kLayoutSlots[0],
                                          kOffSlot + 4 - kLayoutSlots[0]));
static_assert(guest::memory_map::contains(guest::memory_map::kGameImage, kVolumeFormat, 4));

// What the callbacks pass: volumes move by 8 in 0..256, and the previews.
inline constexpr int32_t kVolumeStep = 8, kVolumeMax = 256;
inline constexpr int32_t kVolumeBPreviewSound = 353, kVolumeCPreviewStream = 1055;
inline constexpr int32_t kRelayout = 0x100;

}  // namespace game::frontend::options_data
