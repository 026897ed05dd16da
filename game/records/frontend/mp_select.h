// The records and game data of the player character selection screen: the guest words that the routines of
// game/frontend/mp_select.h read and write.
#pragma once

#include <cstdint>

#include "lib/guest/global.h"
#include "lib/guest/guest.h"
#include "lib/guest/memory_map.h"

namespace game::frontend {

inline constexpr int32_t kSelectCharacters = 20;

namespace mpsel {

inline constexpr uint32_t kReady = 0x80106730;                // u8 per player
inline constexpr uint32_t kBlink = 0x80106734;                // u8 per player, counted up by the draw
inline constexpr guest::Global<int8_t> backdrop{0x80106738};  // 0..3
inline constexpr uint32_t kTaken = 0x80106740;                // s8 per character: the player holding it, -1 none
inline constexpr guest::Global<uint8_t> ready_count{0x80106754};
inline constexpr guest::Global<int32_t> leaving{0x800C2AB0};  // 1 while the leave countdown runs
inline constexpr guest::Global<float> countdown{0x800C2AB4};
static_assert(kTaken + kSelectCharacters == ready_count.addr);
static_assert(guest::memory_map::contains(guest::memory_map::kUninitialisedData, kReady,
                                          ready_count.addr + 1 - kReady));
}  // namespace mpsel

namespace mpsel_data {

inline constexpr uint32_t kPortraitXY = 0x800C2AB8;                // s16 x, y per character
inline constexpr uint32_t kPortraitOrder = 0x800C2B08;             // s8 x 20: the character of each slot drawn
inline constexpr uint32_t kNavOrder = 0x800C2B1C;                  // s8 x 20: the order the cursor moves in
inline constexpr uint32_t kLabelColours = 0x800C2B30;              // r, g, b per player
inline constexpr guest::Global<float> back_countdown{0x800BD970};  // after B
inline constexpr uint32_t kLabelFormat = 0x800BD974;               // player number, character name
inline constexpr guest::Global<float> label_scale_x{0x800BD980};
inline constexpr guest::Global<float> ready_countdown{0x800BD984};  // after all are ready
static_assert(guest::memory_map::contains(guest::memory_map::kGameImage, back_countdown.addr, 0x18));
static_assert(guest::memory_map::contains(guest::memory_map::kGameImage, kPortraitXY,
                                          kLabelColours + 12 - kPortraitXY));
// Images and sounds.
inline constexpr int32_t kBackdropImage = 360, kCursorImage = 301;  // backdrops 360..363; cursor frame by player
inline constexpr int32_t kReadyLine = 136;                          // the character's line on getting ready
inline constexpr float kFadeSpeed = 0.1f;
}  // namespace mpsel_data

}  // namespace game::frontend
