// The records and game data of three steps of the per-frame state tick: the guest words that the routines of
// game/actor/state_anim.h read and write.
#pragma once

#include <cstdint>

#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::actor {

// Controller flags rebuilt by actor_surface_flags_update, with those of
// controller.h (kControllerSubmerged, kControllerAboveLiquid, kControllerFreeMove).
inline constexpr uint32_t kControllerBelowLiquid = 0x100;    // liquid level below the feet
inline constexpr uint32_t kControllerSpecialLiquid = 0x400;  // area liquid word has kAreaLiquidSpecial
inline constexpr uint32_t kControllerSlopeSlide = 0x800;     // on a steep slide slope, facing down it
inline constexpr uint32_t kControllerMark100 = 0x1000;       // triangle mark 0x100 close under the feet
inline constexpr uint32_t kControllerMark80 = 0x2000;        // triangle mark 0x80 close under the feet
inline constexpr uint32_t kControllerSurfaceBits = 0x3F80;   // 0x80 .. 0x2000, cleared every tick
inline constexpr uint32_t kControllerHazardReset = 0x4000;   // the hazard timer restarts at the period

// AreaRecord::area_flags bits read here.
inline constexpr uint32_t kAreaLiquidSpecial = 0x20000000;
inline constexpr uint32_t kAreaFreeMove = 0x01000000;
inline constexpr uint32_t kAreaHazard = 0x80000;

// The held item's animations that play twice as fast while Player +0xAD0 runs.
inline constexpr int16_t kHeldFastAnims[4] = {20210, 20220, 20230, 20240};

// Where an entry's animation slot names a selector routine or a weighted list.
inline constexpr uint32_t kSelectorCodeFirst = 0x00200528;  // to kSelectorCodeEnd, not included
inline constexpr uint32_t kSelectorCodeEnd = 0x002A70F4;
inline constexpr uint32_t kSelectorListFirst = 0x800AB550;  // to kSelectorListLast, included
inline constexpr uint32_t kSelectorListLast = 0x800B7EC0;

// Game data read here.
namespace state_anim_data {

inline constexpr guest::Global<float> kMarkMargin{0x800A8920};  // surface marks: floor less than this below the feet
inline constexpr guest::Global<float> kHazardRate{0x800A8924};  // hazard timer per frame step
inline constexpr uint32_t kMoverPlatformCarry = 0x800ECB58;     // MoverParams of the carried rider's move
inline constexpr uint32_t kHazardAmountBits = 0x41CCCCCC;       // 25.599998
inline constexpr uint32_t kHazardHitFlags = 0x80000;
}  // namespace state_anim_data

}  // namespace game::actor
