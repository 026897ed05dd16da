// Family words of the creatures: controller offsets from +0x17C that the
// creature behaviours keep (other families use the same words otherwise),
// the creature block of the descriptor they read, and the shared sweep
// state of behaviour 12.
#pragma once

#include <cstdint>

#include "game/records/actor/goal_records.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"

namespace game::behaviour::creature {

using guest::ArrayField;
using guest::Field;
using guest::Global;

// Controller words of the creature family.
inline constexpr Field<int32_t> live_children{0x17C};  // lowered by the pool as each child goes
inline constexpr Field<int32_t> spawn_budget{0x180};
inline constexpr Field<float> attack_delay{0x184};
inline constexpr Field<int32_t> growing{0x184};          // followers and wanderers: 1 while grown after birth
inline constexpr Field<uint32_t> reaction_flags{0x188};  // kReaction*
inline constexpr Field<int32_t> next_class{0x18C};       // below 2: class 1 first
inline constexpr Field<int32_t> class2_live{0x190};
inline constexpr Field<int32_t> class1_live{0x194};
inline constexpr Field<int32_t> class_mode{0x198};     // kClassMode*
inline constexpr Field<int32_t> attack_enable{0x19C};  // 0 none, kAttackAlways42
inline constexpr Field<int32_t> marker_last{0x1A0};    // 255 until a marker is reached
inline constexpr Field<int32_t> marker_next{0x1A4};
inline constexpr Field<int32_t> queued_after{0x1A8};  // entered after queued_next, from state 50; -1 none
inline constexpr Field<int32_t> queued_next{0x1AC};   // entered once the animation ends; -1 none
inline constexpr ArrayField<float, 3> watch_point{0x1B0};
inline constexpr Field<int16_t> notice_given{0x1C0};
// Type 1000's colour words, which model_draw_actor reads.
inline constexpr Field<int32_t> colour_a{0x17C};
inline constexpr Field<int32_t> colour_b{0x180};

inline constexpr uint32_t kReactionLowHealth = 0x1;
inline constexpr uint32_t kReactionLanded = 0x2;
inline constexpr uint32_t kReactionNo43 = 0x4;  // type 1017: attacks through state 51
inline constexpr uint32_t kReactionNo44 = 0x8;
inline constexpr uint32_t kReactionBirth = 0x10;
inline constexpr uint32_t kReactionPathEnd = 0x20;  // a sweeper's path cursor stopped at the path's start
inline constexpr uint32_t kReactionWatch = 0x80;    // the watched point is not reached yet

inline constexpr int32_t kClassMode1 = 1, kClassMode2 = 2, kClassModeEither = 3;
inline constexpr int32_t kAttackAlways42 = 2;

// Controller words outside the family block that these behaviours use.
inline constexpr Field<float> wander_timer{0x40};  // followers and wanderers
inline constexpr Field<float> pitch{0x154};
inline constexpr Field<float> roll{0x158};
inline constexpr Field<float> turn_rate{0x160};
inline constexpr Field<float> word_168{0x168};
inline constexpr Field<float> word_170{0x170};
inline constexpr Field<uint32_t> low_health_attack{0xF4};  // 1 when an attack decision fell on low health
inline constexpr ArrayField<float, 3> spawn_point{0xE4};
inline constexpr uint32_t five_records = 0x118;   // five records of three floats
inline constexpr Field<float> turn_offset{0x20};  // behaviour 12's sweep, radians
inline constexpr Field<float> turn_offset_b{0x24};

// The creature block of the descriptor (offsets from the descriptor; its
// flags and behaviour ids are game::actor's ActorDescriptor::flags14 and
// creature_desc).
namespace desc {

inline constexpr Field<float> float_24{0x24};
inline constexpr Field<float> float_28{0x28};
inline constexpr Field<float> aim_range{0x50};
inline constexpr Field<uint16_t> chance_5e{0x5E};
inline constexpr Field<uint32_t> attack_flags{0x78};  // kAttack*
inline constexpr Field<int32_t> birth_mode{0x7C};     // 0 creatures, 1 model objects
inline constexpr Field<int16_t> spawn_budget{0x80};
inline constexpr Field<int16_t> max_children{0x82};
inline constexpr Field<float> attack_delay{0x84};
inline constexpr Field<float> low_fraction{0x88};
inline constexpr Field<float> always42_fraction{0x8C};
inline constexpr Field<float> hurt_fraction{0x90};
inline constexpr Field<int16_t> weight2{0x94};
inline constexpr Field<int16_t> weight1{0x96};
inline constexpr ArrayField<int16_t, 3> class2_types{0x98};
inline constexpr ArrayField<int16_t, 3> class1_types{0x9E};
inline constexpr ArrayField<int16_t, 3> class2_placements{0xA4};
inline constexpr ArrayField<int16_t, 3> class1_placements{0xAA};
inline constexpr ArrayField<int8_t, 3> class2_weights{0xB0};
inline constexpr ArrayField<int8_t, 3> class1_weights{0xB3};
inline constexpr Field<int16_t> object_type{0xB6};
inline constexpr Field<int8_t> cap2{0xB8};
inline constexpr Field<int8_t> cap1{0xB9};
inline constexpr uint32_t size = 0xBC;
}  // namespace desc

inline constexpr uint32_t kAttackEmptyBudget = 0x2;
inline constexpr uint32_t kAttackNotWhilePosed = 0x4;

// The ActorMoveReport that actor_move fills: a goal block, then a target
// block, both laid out as game::actor::ActorGoal.
namespace report {

using game::actor::ActorGoal;
inline constexpr uint32_t kTargetBlock = ActorGoal::size;
inline constexpr uint32_t size = 2 * ActorGoal::size;
template <class T>
constexpr Field<T> in_target(Field<T> f) {
  return {kTargetBlock + f.off};
}
inline constexpr auto goal_actor = ActorGoal::target;
inline constexpr auto target_code = in_target(ActorGoal::kind);
inline constexpr auto target_actor = in_target(ActorGoal::target);
inline constexpr auto target_angle = in_target(ActorGoal::angle);
inline constexpr auto target_height = in_target(ActorGoal::point[1]);
inline constexpr auto target_dx = in_target(ActorGoal::offset[0]);
inline constexpr auto target_dy = in_target(ActorGoal::offset[1]);
inline constexpr auto target_dz = in_target(ActorGoal::offset[2]);
inline constexpr auto target_distance = in_target(ActorGoal::distance);
inline constexpr int32_t kTargetPath = 3;  // following the path cursor
}  // namespace report

// Route markers (descriptor kind 13).
namespace marker {

inline constexpr Field<int16_t> number{0x0C};  // 0 the final marker
inline constexpr Field<float> notice_radius{0x18};
inline constexpr Field<float> reach_radius{0x1C};
}  // namespace marker

// Behaviour 12's sweep, shared by every such creature (uninitialised data of
// the game).
namespace sweep {

inline constexpr Global<float> rate{0x800ECE00};
inline constexpr uint32_t drop_angles = 0x800ECE08;  // five floats
inline constexpr Global<float> margin{0x800ECE1C};
inline constexpr uint32_t snapshot = 0x800ECE20;  // three floats
inline constexpr Global<float> end_angle{0x800ECE2C};
inline constexpr Global<int32_t> phase{0x800ED198};  // 0 wind-up, 1 back sweep
inline constexpr uint32_t drop_point = 0x800ED1A0;   // three floats
inline constexpr Global<int32_t> record_request{0x800ED1AC};
inline constexpr Global<int32_t> dropped{0x800ED1B0};
inline constexpr Global<float> windup_end{0x800ED1B4};
inline constexpr Global<float> retreat_fraction{0x800ED1C0};
inline constexpr int32_t kDrops = 5;
}  // namespace sweep

}  // namespace game::behaviour::creature
