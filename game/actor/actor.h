// Actor: the 872-byte record of every creature, player body, held item,
// platform, spawner and trigger, with its embedded state controller; and the
// ActorDescriptor (game data) of its type. Actors, model objects and world
// items share the first 24 bytes (kind, type index, position, floor,
// descriptor), so the shape and descriptor queries take any of them.
#pragma once

#include <cstdint>

#include "lib/guest/field.h"
#include "game/actor/controller.h"

namespace game::actor {

using guest::ArrayField;
using guest::Field;

// Record kind byte (+0x00).
inline constexpr uint8_t kRecordKind0 = 0;  // model instances and kin: see kind0_record
inline constexpr uint8_t kRecordActor = 1;
inline constexpr uint8_t kRecordObject = 2;  // ObjectInstance of the ObjectPool
inline constexpr uint8_t kRecordWorldItem = 3;

struct Actor {
  static constexpr Field<uint8_t> kind{0x00};                // kRecord*
  static constexpr Field<uint16_t> type_index{0x02};
  static constexpr ArrayField<float, 3> position{0x04};
  static constexpr Field<uint32_t> floor{0x10};              // CollisionTriangle under it, 0 none
  static constexpr Field<uint32_t> descriptor{0x14};         // ActorDescriptor, 0 none
  static constexpr ArrayField<float, 3> velocity{0x18};      // +0x1C vertical
  static constexpr ArrayField<float, 3> scale{0x34};
  static constexpr ArrayField<float, 4> orientation{0x50};   // tilt quaternion {x, y, z, w}
  static constexpr Field<float> heading{0x70};               // radians; faces (-sin h, 0, -cos h)
  static constexpr Field<float> collision_offset{0x74};      // base of the collision cylinder above the position
  static constexpr Field<uint16_t> type_id{0xD8};            // e.g. kTypeTarget
  static constexpr Field<uint32_t> flags{0xF4};              // kActor*
  static constexpr Field<int16_t> anim_word{0x102};          // 0 while a one-shot animation plays
  static constexpr uint32_t controller = 0x168;              // ActorStateController
  static constexpr Field<int16_t> attach_mask{0x330};
  static constexpr Field<uint32_t> status{0x338};            // kStatus*: timed status effects
  static constexpr uint32_t size = 0x368;
};

// What actor_home_delta fills: the motion since the last tick.
struct HomeDelta {
  static constexpr ArrayField<float, 3> moved{0x00};      // position minus the saved position
  static constexpr ArrayField<float, 3> moved_unit{0x0C};
  static constexpr Field<float> moved_length{0x18};
  static constexpr ArrayField<float, 3> moved_flat{0x1C}; // y 0
  static constexpr ArrayField<float, 3> moved_flat_unit{0x28};
  static constexpr Field<float> moved_flat_length{0x34};
  static constexpr Field<float> turn{0x38};               // heading minus the saved heading
  static constexpr uint32_t size = 0x3C;
};
static_assert(HomeDelta::turn.end() == HomeDelta::size);

// Records of kind byte 0 keep their sound owner tag where an Actor has its world matrix.
namespace kind0_record {
inline constexpr Field<uint32_t> sound_tag{0x80};
}  // namespace kind0_record

// Actor flags (+0xF4).
inline constexpr uint32_t kActorInUse = 0x8000;         // also set by every state request
inline constexpr uint32_t kActorOnGround = 0x80000;     // counts as standing on the ground (held upright)
inline constexpr uint32_t kActorActive = 0x100000;      // in play, updated and shown this frame
inline constexpr uint32_t kActorCollides = 0x800000;    // moves with collision, rides platforms
inline constexpr uint32_t kActorRootMotion = 0x1000000;
inline constexpr uint32_t kActorPlayerBody = 0x8000000;   // movement held by its Player
inline constexpr uint32_t kActorPlayerItem = 0x10000000;  // a player's held item
inline constexpr uint32_t kActorPlayer = 0x18000000;    // either bit: a player's actor
inline constexpr uint32_t kActorFlag0001 = 0x1;         // no ground snap or alignment

// Actor status bits (+0x338).
inline constexpr uint32_t kStatusResized = 0x1;
inline constexpr uint32_t kStatusTransformed = 0x2;
inline constexpr uint32_t kStatusViewOverlay = 0x4;
inline constexpr uint32_t kStatusReaction = 0x8;  // sends a player into a reaction state

inline constexpr uint16_t kTypeTarget = 7300;  // the level's targets (target levels)

// The controller's fields that other Parts quote by Actor offset.
template <class T>
constexpr uint32_t actor_offset(Field<T> controller_field) {
  return Actor::controller + controller_field.off;
}
static_assert(actor_offset(ActorStateController::hit_points) == 0x16C);
static_assert(actor_offset(ActorStateController::max_hit_points) == 0x16E);
static_assert(actor_offset(ActorStateController::entry) == 0x194);
static_assert(actor_offset(ActorStateController::state) == 0x198);
static_assert(actor_offset(ActorStateController::owner) == 0x1CC);
static_assert(actor_offset(ActorStateController::target_actor) == 0x1DC);
static_assert(actor_offset(ActorStateController::route_handle) == 0x268);
static_assert(actor_offset(parent_counts::spawns_to_come) == 0x2C0);
static_assert(actor_offset(parent_counts::slot1_children) == 0x2F8);
static_assert(Actor::controller + ActorStateController::size <= Actor::size);
static_assert(Actor::flags.end() <= Actor::controller);

// Descriptor kinds (+0x00); values outside 0..14 have no shape and no set-up record.
inline constexpr int32_t kDescKind0 = 0;
inline constexpr int32_t kDescCreature = 1;
inline constexpr int32_t kDescBox = 2;
inline constexpr int32_t kDescSpawner = 3;
inline constexpr int32_t kDescTurret = 4;
inline constexpr int32_t kDescTrigger5 = 5;
inline constexpr int32_t kDescTrigger6 = 6;
inline constexpr int32_t kDescTrigger7 = 7;
inline constexpr int32_t kDescItem = 8;  // pooled world items' default descriptor
inline constexpr int32_t kDescKind9 = 9;
inline constexpr int32_t kDescTrigger10 = 10;
inline constexpr int32_t kDescPlayer = 11;
inline constexpr int32_t kDescCreature12 = 12;
inline constexpr int32_t kDescKind13 = 13;
inline constexpr int32_t kDescSpinning = 14;

// Game data, one per actor type. The sizes +0x18..+0x34 mean something else
// for every kind (collision_shape.cpp has the table).
struct ActorDescriptor {
  static constexpr Field<int32_t> kind{0x00};
  static constexpr Field<uint32_t> flags{0x04};              // 0x4 tilts with its floor, 0x2000 voice speaker
  static constexpr Field<int16_t> sub_id{0x0C};
  static constexpr Field<uint8_t> draw_param{0x12};          // the controller's draw_param at set-up
  static constexpr Field<uint32_t> flags14{0x14};            // kinds 1 and 12: start of the creature block
  static constexpr Field<uint16_t> hit_points_kind7{0x18};
  static constexpr Field<uint16_t> box_sub_kind{0x18};       // kind 2
  static constexpr Field<uint16_t> hit_points{0x1A};         // kinds 1, 4 and 12
  static constexpr Field<float> size_18{0x18};
  static constexpr Field<float> size_1c{0x1C};
  static constexpr Field<float> size_20{0x20};
  static constexpr Field<float> size_24{0x24};
  static constexpr Field<float> size_28{0x28};
  static constexpr Field<float> size_2c{0x2C};
  static constexpr Field<float> size_30{0x30};
  static constexpr Field<float> size_34{0x34};
  static constexpr Field<uint8_t> pain{0x38};                // kinds 1 and 12: the controller's pain at set-up
  static constexpr Field<uint32_t> creature_flags{0x3C};
};

}  // namespace game::actor
