// The records and game data of creatures: the guest words that the routines of game/actor/creature.h read and write.
#pragma once

#include <cstdint>

#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::actor {

using guest::Field;
using guest::Global;

// The creatures' words of the controller's behaviour fields.
namespace creature {

inline constexpr Field<float> aim_yaw_share{0x20};  // of each head node
inline constexpr Field<float> aim_pitch_share{0x24};
inline constexpr Field<float> body_pitch{0x154};
inline constexpr Field<float> body_roll{0x158};
inline constexpr Field<uint32_t> claimed{0x15C};  // object taken, 0 none
inline constexpr Field<float> turn_rate{0x160};   // swimmers'
inline constexpr Field<float> float_164{0x164};
inline constexpr Field<float> timer{0x168};  // counts down to 0, frozen in states 18 and 19
inline constexpr Field<float> aim_delay{0x16C};
inline constexpr Field<float> idle_timer{0x170};  // counts down to 0; a mode change may follow
inline constexpr Field<int8_t> mode{0x177};       // 0, 1, or 2 (submerged); indexes behaviour_slots::ids
inline constexpr Field<uint32_t> word_178{0x178};
inline constexpr uint32_t colour_words = 0x17C;  // +0x17C and +0x180, read by the model draws
inline constexpr Field<uint32_t> word_184{0x184};
inline constexpr Field<uint32_t> word_1ac{0x1AC};
inline constexpr Field<int8_t> frame_counter{0x1C4};  // stops at 100
}  // namespace creature

// The alert state (ActorStateController::sub_state) of a creature.
inline constexpr uint8_t kAlertCalm = 0, kAlertAlerted = 1;

// Game data, 20 bytes, one per behaviour id: the state tables and callbacks
// of a behaviour mode.
struct BehaviourRecord {
  static constexpr Field<uint32_t> on_table{0x00};   // (actor, controller) when its table replaces the controller's
  static constexpr Field<uint32_t> per_frame{0x04};  // (actor, controller) every frame while current
  static constexpr guest::ArrayField<uint32_t, 3> tables{0x08};  // of modes 0, 1 and 2
  static constexpr uint32_t size = 0x14;
};

// Descriptor fields of the creature block read here (descriptor +0x14 on).
namespace creature_desc {

inline constexpr guest::ArrayField<uint8_t, 3> behaviour_ids{0x54};  // of modes 0, 1 and 2
}  // namespace creature_desc

// Creature flags (ActorDescriptor::flags14).
inline constexpr uint32_t kCreatureNoAnimMask = 0x40;  // set at init when +0x5E has none of its low five bits
inline constexpr uint32_t kCreatureFixed = 0x800;      // starts hidden; never leaves for state 2
inline constexpr uint32_t kCreatureDormant = 0x1000;   // starts inactive and hidden
inline constexpr uint32_t kCreatureQuiet = 0x8000;     // raises no alert at init

// Controller flags of creatures.
inline constexpr uint32_t kControllerDrifting = 0x08000000;  // set in state 7, cleared once the timer ran out
inline constexpr uint32_t kEntryIdleWhileHeld = 0x10000;     // entry flag: the idle check also runs while held

// Game data and words of the creatures.
namespace creature_data {

inline constexpr uint32_t kStateTable = 0x800AF704;      // creature_state_table, every creature's first table
inline constexpr uint32_t kBehaviourTable = 0x800B0190;  // creature_behaviour_table: BehaviourRecord per id, 0 none
inline constexpr uint32_t kAlertPoint = 0x800AF3A0;      // three floats: where alerted creatures look
inline constexpr Global<float> kUnitValue{0x800A8B00};   // controller +0x14 and +0x164 at init
inline constexpr Global<float> kIdleLow{0x800A8B04};     // idle timer at init
inline constexpr Global<float> kIdleHigh{0x800A8B08};
inline constexpr Global<float> kIdleAgainLow{0x800A8B0C};  // idle timer after an idle check
inline constexpr Global<float> kIdleAgainHigh{0x800A8B10};
inline constexpr Global<float> kMeter44{0x800A8B14};  // the boss display's FoeMeter +0x04
inline constexpr Global<float> kMeter54{0x800A8B18};  // +0x14
inline constexpr Global<float> kMeter58{0x800A8B1C};  // +0x18
inline constexpr Global<float> kUpdateAlertThreshold{0x800A8B20};
inline constexpr Global<float> kAlertThreshold{0x800A8CDC};  // creature_alert_update's
// Small callbacks.
inline constexpr Global<float> kSkillLerpScale{0x800A8C20};
inline constexpr Global<float> kSkillTimerA[3] = {{0x800A8C90}, {0x800A8C94}, {0x800A8C98}};  // skill x k0 x k1 + k2
inline constexpr Global<float> kTimerMaxA{0x800A8C9C};
inline constexpr Global<float> kSkillTimerB[3] = {{0x800A8CA0}, {0x800A8CA4}, {0x800A8CA8}};
inline constexpr Global<float> kTimerMaxB{0x800A8CAC};
inline constexpr Global<float> kAlertSetLevel{0x800A8D08};
inline constexpr Global<float> kDrift[6] = {{0x800A8D44}, {0x800A8D48}, {0x800A8D4C},
                                            {0x800A8D50}, {0x800A8D54}, {0x800A8D58}};  // x, y, z ranges
}  // namespace creature_data

}  // namespace game::actor
