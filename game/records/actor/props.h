// The records and game data of destructible props: the guest words that the routines of game/actor/props.h read and
// write.
#pragma once

#include <cstdint>

#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::actor {

using guest::Field;
using guest::Global;

// Descriptor words of props, spinning and timed objects.
namespace prop_desc {

inline constexpr Field<uint16_t> model_variant{0x0C};
inline constexpr Field<int8_t> base_part{0x0E};
inline constexpr Field<uint32_t> flags{0x14};  // kProp* / kSpinner* / kTimed*
inline constexpr Field<uint32_t> rearm_word{0x18};
inline constexpr Field<int16_t> rearm_anim{0x1E};
inline constexpr Field<uint32_t> item_mask{0x20};   // of the items a destroyed actor drops
inline constexpr Field<int16_t> anim_select{0x26};  // 0 keeps the current animation
inline constexpr Field<int16_t> rearm_a{0x28};      // -1 none
inline constexpr Field<int16_t> rearm_b{0x2A};
inline constexpr Field<uint32_t> object_flags{0x38};  // kObject*
inline constexpr Field<int32_t> x_part{0x40};
inline constexpr Field<int32_t> z_part{0x44};  // -1 no part spins about Z
inline constexpr Field<float> duration{0x4C};
inline constexpr Field<float> initial_timer{0x70};
}  // namespace prop_desc

// Descriptor flags (+0x14).
inline constexpr uint32_t kPropHurtByHits = 0x1;
inline constexpr uint32_t kTimedRearmUnasked = 0x1;  // the re-arm timer counts while +0x158 is 0 too
inline constexpr uint32_t kPropHurtByBlasts = 0x2;
inline constexpr uint32_t kTimedRearmHeld = 0x2;  // no re-arm while Actor flag 0x10000 is set
inline constexpr uint32_t kTimedHideAfterLoop = 0x4;
inline constexpr uint32_t kTimedHideAfterLoopAlt = 0x20;
inline constexpr uint32_t kPropBreaksToState2 = 0x40;
inline constexpr uint32_t kSpinnerStartsHidden = 0x800;
inline constexpr uint32_t kSpinnerOutOfPlay = 0x1000;
// Object flags (+0x38).
inline constexpr uint32_t kObjectKeepsRequest = 0x40;
inline constexpr uint32_t kObjectKeepsEventRequest = 0x80;
inline constexpr uint32_t kObjectHeldUnlessRequested = 0x4000;
inline constexpr uint32_t kObjectHeldWhileRequested = 0x10000;

// Controller flags these objects use.
inline constexpr uint32_t kControllerItemsDropped = 0x4;  // actor_drop_items' guard bit
inline constexpr uint32_t kControllerInCutscene = 0x1000;
inline constexpr uint32_t kControllerRequest = 0x10000;
inline constexpr uint32_t kControllerActivated = 0x1000000;
inline constexpr uint32_t kControllerEventPending = 0x2000000;
inline constexpr uint32_t kControllerRouteFreed = 0x40000000;  // set on the attacker that broke a prop

inline constexpr uint32_t kActorRemoved = 0x4;  // Actor flag of a quiet removal

// Controller words.
namespace prop_words {

inline constexpr Field<float> timer{0x60};  // timed objects' progress, spinners' timer
inline constexpr Field<float> spin{0x84};
inline constexpr Field<float> x_angle{0x154};      // spinners
inline constexpr Field<int32_t> last_anim{0x154};  // timed objects: the last started animation id
inline constexpr Field<uint32_t> rearm_on{0x158};
inline constexpr Field<uint32_t> stage1_done{0x178};
inline constexpr Field<uint32_t> stage2_done{0x17C};
inline constexpr Field<float> stage_timer{0x180};
}  // namespace prop_words

inline constexpr int32_t kSpinnerDestroyed = 67;
inline constexpr uint16_t kPropSpawnBase = 2000;  // + the model variant: its break object
inline constexpr uint32_t kPropBreakMessage = 12;
inline constexpr uint16_t kTypeQuietRemoval = 1014;  // fires no floor events when removed

// State tables of the kind set-ups.
inline constexpr uint32_t kSpinnerTables = 0x800B0858;
inline constexpr uint32_t kBreakableTables = 0x800B0AC0;  // the destructible prop is the breakable object
inline constexpr uint32_t kTimedPropTables = 0x800B0B78;

namespace prop_data {

inline constexpr Global<float> kStage2Share{0x800A8AE0};  // of the maximum hit points
inline constexpr Global<float> kStage2Timer78{0x800A8AE4};
inline constexpr Global<float> kStage2Timer77{0x800A8AE8};
inline constexpr Global<float> kStage2Timer{0x800A8AEC};
inline constexpr Global<float> kStage1Share{0x800A8AF0};
inline constexpr Global<float> kStage1Timer78{0x800A8AF4};
inline constexpr Global<float> kStage1Timer77{0x800A8AF8};
inline constexpr Global<float> kStage1Timer{0x800A8AFC};
inline constexpr Global<float> kYawHalf{0x800A8C24};
inline constexpr Global<float> kFadeRate{0x800A8D00};
inline constexpr Global<float> kFadeStart{0x800A8D04};
inline constexpr Global<float> kProgressLimit{0x800A8EB4};
inline constexpr Global<float> kSpinnerYawHalf{0x800A8F28};
inline constexpr Global<float> kSpinSinHalf{0x800A8F2C};
inline constexpr Global<float> kSpinCosHalf{0x800A8F30};
inline constexpr float kPositionLimit = 20000.0f;
}  // namespace prop_data

}  // namespace game::actor
