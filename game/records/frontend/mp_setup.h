// The records and game data of game/frontend/mp_setup.h's routines (mp setup): the guest words they read and write.
#pragma once

#include <array>
#include <cstdint>

#include "game/records/kernel/controllers.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"
#include "lib/guest/memory_map.h"

namespace game::frontend {

namespace mp_data {

// Text slots (words holding a text) by value.
inline constexpr uint32_t kSideSlots[2] = {0x800C1474, 0x800C1478};
inline constexpr uint32_t kCountSlots[3] = {0x800C1614, 0x800C1618, 0x800C161C};  // 2, 3 and 4 players
inline constexpr uint32_t kLevelSlots = 0x800C1624;  // level choice v at + 4 (v + 1), v = -1..16
inline constexpr uint32_t kNoLimitSlot = 0x800C1670;
inline constexpr uint32_t kTimeSlot = 0x800C1674;        // holds a text buffer filled anew
inline constexpr uint32_t kScoreSlot = 0x800C167C;       // the same
inline constexpr uint32_t kSideLineFormat = 0x800BC260;  // player number, side text
inline constexpr uint32_t kTimeFormat = 0x800BC274;
inline constexpr uint32_t kScoreFormat = 0x800BC27C;
inline constexpr guest::Global<float> side_top{0x800BC268};           // x the View's y scale
inline constexpr guest::Global<float> side_alpha{0x800BC26C};         // x the menu's open level
inline constexpr guest::Global<float> side_line{0x800BC270};          // line step, x the View's y scale
inline constexpr guest::Global<float> limits_time_scale{0x800BC2C8};  // match_limits_set's
inline constexpr guest::Global<float> limits_no_time{0x800BC2CC};
inline constexpr guest::Global<float> start_time_scale{0x800BC2D0};  // mp_match_start's
inline constexpr guest::Global<float> start_no_time{0x800BC2D4};
// The menus.
inline constexpr uint32_t kShared = 0x800BDE18;  // a descriptor in RAM; its back target is set before it opens
inline constexpr uint32_t kMultiMenu = 0x004159A0;
inline constexpr uint32_t kSingleMenu = 0x00415B50;
// Work words.
inline constexpr uint32_t kReady = 0x80105A88;                 // one byte per player
inline constexpr guest::Global<int32_t> advanced{0x80105A8C};  // 1 once the side screen moved on

static_assert(guest::memory_map::contains(guest::memory_map::kGameImage, kSideLineFormat,
                                          start_no_time.addr + 4 - kSideLineFormat));
static_assert(guest::memory_map::contains(guest::memory_map::kGameImage, kSideSlots[0],
                                          kScoreSlot + 4 - kSideSlots[0]));
}  // namespace mp_data

// Limits.
inline constexpr int32_t kMaxTimeChoice = 30, kMaxScoreChoice = 99, kMinPlayers = 2;
inline constexpr int32_t kLevelChoiceLast = 16;

// The connected controller ports in ascending order.
struct ConnectedPorts {
  std::array<uint32_t, kernel::input::kChannels> port{};
  uint32_t n = 0;
};

}  // namespace game::frontend
