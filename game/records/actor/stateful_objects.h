// The records and game data of game/actor/stateful_objects.h's routines (stateful objects): the guest words they read
// and write.
#pragma once

#include <cstdint>

#include "game/records/actor/actor.h"
#include "game/records/actor/level_objects.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::actor {

// Carriable object: controller words.
namespace carriable {

inline constexpr guest::ArrayField<float, 3> goal{0x50};  // this frame's position
inline constexpr guest::Field<float> blend{0x60};         // from where it lay to the hold point
inline constexpr guest::Field<uint32_t> holder{0x154};    // Actor, 0 free
inline constexpr guest::Field<float> tumble{0x158};       // about its horizontal axis
inline constexpr guest::Field<float> tumble_yaw{0x15C};   // holder's heading minus its own
}  // namespace carriable

inline constexpr int32_t kCarriableResting = 0;
inline constexpr int32_t kCarriableCarried = 1;
inline constexpr int32_t kCarriableLoose = 2;
inline constexpr int16_t kAnimPickUp = 10000;    // the holder's pick-up animation
inline constexpr int8_t kHolderCarrying = 22;    // the holder's carry state
inline constexpr int8_t kCarriedNoContacts = 0;  // object response of the shared mover record
inline constexpr int8_t kLooseSlides = 2;
inline constexpr uint32_t kCarriableTables = 0x800B0978;

namespace carriable_data {

inline constexpr guest::Global<float> kPivot{0x800A8F50};       // of the collision height; also the half angle
inline constexpr guest::Global<float> kFollowFrom{0x800A8F58};  // of the pick-up animation
inline constexpr guest::Global<float> kBlendRate{0x800A8F5C};
inline constexpr guest::Global<float> kBlendEnd{0x800A8F60};
inline constexpr guest::Global<float> kTumbleFallFrom{0x800A8F64};
inline constexpr guest::Global<float> kTumbleUp{0x800A8F68};
inline constexpr guest::Global<float> kTumbleDown{0x800A8F6C};
inline constexpr guest::Global<float> kTumblePerSpeed{0x800A8F94};  // while loose
}  // namespace carriable_data

// Switch: descriptor and controller words.
namespace switch_obj {

inline constexpr guest::Field<uint32_t> kind_flags{0x14};  // descriptor: kSwitchResets
inline constexpr guest::Field<float> reset_delay{0x18};
inline constexpr guest::Field<int8_t> on_point{0x1C};   // in units of kOnUnit of the animation, -1 looped
inline constexpr guest::Field<int8_t> off_point{0x1D};  // in units of kOffUnit
inline constexpr guest::Field<float> delay{0x60};       // controller: of the on state, 0 none running
inline constexpr guest::Field<int32_t> set_up_off{0x17C};
}  // namespace switch_obj

inline constexpr int32_t kSwitchOn = 0;
inline constexpr int32_t kSwitchOff = 1;
inline constexpr uint32_t kSwitchResets = 0x1;
inline constexpr uint32_t kMsgSwitchedOn = 6;
inline constexpr uint32_t kMsgSwitchedOff = 7;
inline constexpr uint32_t kSwitchOnTrigger = 0x4000;
inline constexpr uint32_t kSwitchOffTrigger = 0x8000;
inline constexpr int8_t kPointLooped = -1;
inline constexpr uint32_t kSwitchTables = 0x800B0A20;

namespace switch_data {

inline constexpr guest::Global<float> kOnUnit{0x800A8F98};
inline constexpr guest::Global<float> kOffUnit{0x800A8F9C};
}  // namespace switch_data

// Breakable object: descriptor words.
namespace breakable {

inline constexpr guest::Field<uint32_t> kind_flags{0x14};
inline constexpr guest::Field<int32_t> intact_anim{0x24};   // 0 kBreakableIntactDefault
inline constexpr guest::Field<int32_t> broken_anim{0x2C};   // 0 leaves play
inline constexpr guest::Field<int32_t> break_debris{0x30};  // model object kind, -1 none
inline constexpr guest::Field<int32_t> break_sound{0x34};   // -1 none; its low half plays
inline constexpr guest::Field<uint32_t> break_drop{0x38};   // item mask
inline constexpr guest::Field<int32_t> shatter_anim{0x3C};
inline constexpr guest::Field<int32_t> shatter_debris{0x40};
inline constexpr guest::Field<int32_t> shatter_sound{0x44};
inline constexpr guest::Field<uint32_t> shatter_drop{0x48};
}  // namespace breakable

inline constexpr int32_t kBreakableIntactDefault = 21300;
inline constexpr uint32_t kBreakTrigger = 0x40000;
inline constexpr uint32_t kBrokenDropped = 0x4;  // controller flags: each drop once
inline constexpr uint32_t kShatteredDropped = 0x8;
inline constexpr uint32_t kHitFlag200000 = 0x200000;
inline constexpr int32_t kNoneId = -1;  // no debris, no sound

// Two-state gate: descriptor and controller words.
namespace gate {

inline constexpr guest::Field<uint32_t> kind_flags{0x14};  // kGateOpenLeavesPlay
inline constexpr guest::Field<int16_t> closed_anim{0x24};  // 0 out of play
inline constexpr guest::Field<int16_t> open_anim{0x26};
inline constexpr guest::Field<int32_t> close_request{0x158};  // controller
}  // namespace gate

inline constexpr int32_t kGateClosed = 0;
inline constexpr int32_t kGateOpen = 1;
inline constexpr uint32_t kGateOpenLeavesPlay = 0x2;
inline constexpr uint32_t kGateCloseTrigger = 0x200000;

// Scripted prop: descriptor and controller words.
namespace prop {

inline constexpr guest::Field<int32_t> first_anim{0x18};  // descriptor
inline constexpr guest::Field<int32_t> anim{0x154};       // controller: last started
inline constexpr guest::Field<int32_t> colour_a{0x17C};   // type kPropColoured
inline constexpr guest::Field<int32_t> colour_b{0x180};
}  // namespace prop

inline constexpr uint16_t kPropColoured = 1000;
inline constexpr int32_t kPropColours = 6;
inline constexpr uint32_t kPropInCutscene = 0x1000;  // controller flag
inline constexpr int16_t kPropIdleFirst = 4000, kPropIdleLast = 5024;
inline constexpr uint32_t kScriptedPropTables = 0x800B0C40;
inline constexpr uint32_t kPropIdleTable = 0x800AE590;

inline constexpr uint32_t kActorInPlay = kActorActive | kActorInUse;  // brought in and taken out together

}  // namespace game::actor
