// The records and game data of the held weapon: the guest words that the routines of game/behaviour/held_weapon.h read
// and write.
#pragma once

#include <cstdint>

#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::behaviour::held_weapon {

using guest::Field;
using guest::Global;

// Controller words of the family (ActorStateController offsets).
inline constexpr Field<uint32_t> unk_154{0x154};  // cleared when a weapon is taken
inline constexpr Field<uint32_t> unk_158{0x158};  // cleared when a weapon is taken
inline constexpr Field<float> unk_15c{0x15C};     // kInitial15C at set-up
inline constexpr Field<float> cooldown{0x160};    // frame-step units; fires only at 0 or less
inline constexpr Field<uint32_t> unk_164{0x164};
inline constexpr Field<uint32_t> unk_168{0x168};        // cleared at set-up and by the lower state
inline constexpr Field<uint32_t> unk_16c{0x16C};        // cleared at set-up
inline constexpr Field<uint32_t> frame_word{0x170};     // cleared every frame before the state callback
inline constexpr Field<uint8_t> mesh_group{0x173};      // frame_word's low byte: the draw's mesh group
inline constexpr Field<int32_t> mode{0x174};            // three-mode weapon: current mode 0..2
inline constexpr Field<int32_t> requested_mode{0x178};  // three-mode weapon: adopted by its fire state
inline constexpr Field<int32_t> spin_count{0x17C};      // spin-up weapon: completed cycles of state 5
inline constexpr Field<int32_t> hit_window{0x184};      // hit-window weapon: 1 while its window is open
inline constexpr Field<int32_t> switch_request{0x1B4};  // set by the player code, cleared by the switch state

// Actor words of the three-mode weapon's tick.
inline constexpr Field<uint16_t> tick_count{0x35C};  // 0..5
inline constexpr Field<float> tick_timer{0x360};     // frame-step units

// Actor flag words of the two weapon actors, as Player fields.
inline constexpr Field<uint32_t> held_flags{0x45C};
inline constexpr Field<uint32_t> copy_flags{0x7C4};

// Actor flags the family tests or sets.
inline constexpr uint32_t kFlagNoFallBack = 0x20000;  // ready callbacks keep the state they are in
inline constexpr uint32_t kFlagTicking = 0x100000;    // set by the switch state; the three-mode tick runs

// Input bits of Player +0xB0C (held) and +0xB10 (pressed).
inline constexpr uint32_t kInputFire = 0x2000;
inline constexpr uint32_t kInputModeKeys = 0xF00;
// WeaponRecord flag bit that lets a weapon fire.
inline constexpr uint32_t kWeaponCanFire = 0x4;

// Weapon states the code enters by number.
inline constexpr int32_t kStateRaise = 0;
inline constexpr int32_t kStatePutAway = 1;
inline constexpr int32_t kStateReady = 2;
inline constexpr int32_t kStateFire = 4;
inline constexpr int32_t kStateAlt5 = 5;
inline constexpr int32_t kStateStop = 6;
inline constexpr int32_t kStateAlt7 = 7;
inline constexpr int32_t kStateModeChange = 11;

inline constexpr int32_t kTypeThreeMode = 3005;        // WeaponRecord first-person type of the three-mode weapon
inline constexpr int16_t kPlayerStateModeChange = 11;  // player state in which that weapon is not tinted
inline constexpr int32_t kGameModeWeaponHold = 14;     // game mode that holds the weapon ready

// Sounds.
inline constexpr uint32_t kSoundToggleOn = 20236, kSoundToggleOff = 20536;
inline constexpr uint32_t kSoundModeTick = 805, kSoundModeChange = 806;
inline constexpr uint32_t kSoundSpinLoop = 419;
inline constexpr uint32_t kSoundSwingAlt = 408, kSoundSwingAltAgain = 602, kSoundSwingLeave = 808;

// Game data: the initial state table, the player-state weapon states and
// the read-only floats the callbacks scale by.
inline constexpr uint32_t kInitialStateTable = 0x800AD134;
namespace weapon_data {

inline constexpr Global<float> kInitial15C{0x800A7EA0};
inline constexpr Global<float> kSplitOffsetYOther{0x800A7DD8};
inline constexpr Global<float> kSplitOffsetYThreeMode{0x800A7DDC};
inline constexpr Global<float> kSplitOffsetZ{0x800A7DE0};
inline constexpr Global<float> kSplitOffsetXThreeMode{0x800A7DE4};
inline constexpr Global<float> kSplitOffsetYVertical{0x800A7DE8};
inline constexpr Global<float> kScaleRefire{0x800A7E64};
inline constexpr Global<float> kScaleRefireAlt7{0x800A7E68};
inline constexpr Global<float> kSwingWindowFrom{0x800A7E6C};
inline constexpr Global<float> kSwingWindowTo{0x800A7E70};
inline constexpr Global<float> kScaleSwing{0x800A7E74};
inline constexpr Global<float> kScaleRefireAlt7Ammo3{0x800A7E78};
inline constexpr Global<float> kScaleSpin{0x800A7E7C};
inline constexpr Global<float> kScaleRefireB{0x800A7E80};
inline constexpr Global<float> kTickModesRefire{0x800A7E84};
inline constexpr Global<float> kScaleModes{0x800A7E88};
inline constexpr Global<float> kTickModesRefirePlain{0x800A7E8C};
inline constexpr Global<float> kScaleRefireAlt5{0x800A7E90};
inline constexpr Global<float> kMeteredTimeFactor{0x800A7E94};
inline constexpr Global<float> kScaleMetered{0x800A7E98};
inline constexpr Global<float> kMeteredUnit{0x800A7E9C};
inline constexpr Global<float> kScaleStartCooldown{0x800A7EA4};
inline constexpr Global<float> kTickModes{0x800A7EA8};
inline constexpr Global<float> kTickModesReady{0x800A7EAC};
inline constexpr Global<float> kActorScale{0x800ACF48};
inline constexpr Global<float> kModelScale{0x800ACF4C};
inline constexpr Global<float> kViewOffsetScale{0x800ACF50};
}  // namespace weapon_data

}  // namespace game::behaviour::held_weapon
