// Actor: the 872-byte record of every creature, player body, held item,
// platform, spawner and trigger, with its embedded state controller; and the
// ActorDescriptor (game data) of its type. Actors, model objects and world
// items share the first 24 bytes (kind, type index, position, floor,
// descriptor), so the shape and descriptor queries take any of them.
#pragma once

#include <cstdint>

#include "game/records/actor/controller.h"
#include "game/records/collision/anim_clip.h"
#include "lib/guest/field.h"

namespace game::actor {

using guest::ArrayField;
using guest::Field;

// Record kind byte (+0x00).
inline constexpr uint8_t kRecordKind0 = 0;  // model instances and kin: see kind0_record
inline constexpr uint8_t kRecordActor = 1;
inline constexpr uint8_t kRecordObject = 2;  // ObjectInstance of the ObjectPool
inline constexpr uint8_t kRecordWorldItem = 3;

struct Actor {
  // The header, shared by actors, model objects and world items.
  static constexpr Field<uint8_t> kind{0x00};         // kRecord*
  static constexpr Field<uint16_t> type_index{0x02};  // in the level's type-id table (World +0x78)
  static constexpr ArrayField<float, 3> position{0x04};
  static constexpr Field<uint32_t> floor{0x10};       // CollisionTriangle under it, 0 none
  static constexpr Field<uint32_t> descriptor{0x14};  // ActorDescriptor, 0 none
  // Model objects keep velocity, standing_on and heading here too.
  static constexpr ArrayField<float, 3> velocity{0x18};        // +0x1C vertical
  static constexpr ArrayField<float, 3> drift_velocity{0x24};  // the flow of the area it is in
  static constexpr Field<uint32_t> standing_on{0x30};          // record it stands on, 0 none
  static constexpr ArrayField<float, 3> scale{0x34};
  static constexpr ArrayField<float, 4> base_quat{0x40};    // x, y, z, w: composed first into the world matrix
  static constexpr ArrayField<float, 4> tilt{0x50};         // turned toward target_tilt every frame
  static constexpr ArrayField<float, 4> target_tilt{0x60};  // alignment to the floor (actor_ground_tilt)
  static constexpr Field<float> heading{0x70};              // radians; faces (-sin h, 0, -cos h)
  static constexpr Field<float> collision_offset{0x74};     // base of the collision cylinder above the position
  static constexpr ArrayField<float, 16> world_matrix{
      0x78};                                             // row vectors: rows 0-2 scaled rotation, row 3 translation
  static constexpr Field<uint32_t> node_matrices{0xB8};  // this frame's MtxFixed per model node; 0 until posed
  static constexpr Field<uint32_t> last_node_matrices{0xBC};
  static constexpr Field<uint32_t> frame_word{0xC0};  // cleared with node_matrices
  // Resource keys are ROM addresses.
  static constexpr Field<uint32_t> bank_key{0xC4};        // animation bank: block 0 local box, block 1 clips
  static constexpr Field<uint32_t> clip_table_key{0xC8};  // one word per clip of the bank
  static constexpr Field<uint32_t> model_key{0xCC};
  static constexpr Field<uint32_t> bank_size{0xD0};
  static constexpr Field<uint32_t> model_size{0xD4};
  static constexpr Field<uint16_t> type_id{0xD8};  // e.g. kTypeTarget; 0 for a player character until its code sets it
  static constexpr Field<int16_t> clip_count{0xDA};       // of the bank; 0 until loaded
  static constexpr ArrayField<float, 6> world_box{0xDC};  // min x, y, z, max x, y, z
  static constexpr Field<uint32_t> flags{0xF4};           // kActor*
  static constexpr uint32_t anim = 0xF8;                  // AnimState of the clip that plays
  static constexpr Field<int16_t> anim_looped{0x102};     // anim's AnimState looped word: 0 while a one-shot clip plays
  static constexpr uint32_t anim_blend = 0x110;           // AnimState of the clip blended out
  static constexpr Field<int16_t> blend_frames{0x128};
  static constexpr Field<float> blend_weight{0x12C};  // of this frame
  static constexpr Field<float> blend_time{0x130};
  static constexpr Field<uint8_t> blend_start_slope{0x134};  // clip header byte +5
  static constexpr Field<uint8_t> blend_end_slope{0x135};    // clip header byte +7
  static constexpr Field<uint8_t> shadow_alpha{0x136};       // of this frame's ground shadow
  static constexpr Field<uint8_t> unk_137{0x137};            // cleared at init
  static constexpr uint32_t light_even = 0x138;              // 24-byte light sample of parity-0 frames
  static constexpr uint32_t light_odd = 0x150;               // and of parity-1 frames
  static constexpr uint32_t light_sample_size = light_odd - light_even;
  static constexpr uint32_t controller = 0x168;  // ActorStateController
  // Colour indices (texture images) of the model draws' flagged parts: low
  // bytes of behaviour words, and of the half-word at +0x35C.
  static constexpr Field<uint8_t> colour_2e7{0x2E7};
  static constexpr Field<uint8_t> colour_2eb{0x2EB};
  static constexpr Field<uint8_t> colour_2ef{0x2EF};
  static constexpr Field<uint16_t> display_flags{0x330};     // 0xFFFD after init; 0x2 while the flash timer runs
  static constexpr Field<uint16_t> serial{0x332};            // low half of serial_next; key of its vertex colours
  static constexpr Field<uint32_t> speaker{0x334};           // VoiceSpeaker, 0 none
  static constexpr Field<uint32_t> effects{0x338};           // kEffect* running
  static constexpr ArrayField<float, 3> saved_scale{0x33C};  // put back when the resize effect ends
  static constexpr Field<float> resize_duration{0x348};
  static constexpr Field<float> resize_time{0x34C};
  static constexpr Field<int16_t> saved_character{0x350};  // -1 none
  static constexpr Field<int16_t> transform_sound{0x352};  // -1 none
  static constexpr Field<float> transform_duration{0x354};
  static constexpr Field<float> transform_time{0x358};
  static constexpr Field<int16_t> unk_35c{0x35C};  // -1 at init
  static constexpr Field<uint8_t> colour_35d{0x35D};
  static constexpr Field<uint32_t> unk_360{0x360};  // 0 at init
  static constexpr uint32_t size = 0x368;
};
static_assert(Actor::world_box.end() == Actor::flags.off);
static_assert(Actor::anim + game::collision::AnimState::size == Actor::anim_blend);
static_assert(Actor::anim_blend + game::collision::AnimState::size == Actor::blend_frames.off);
static_assert(Actor::light_odd + 24 == Actor::controller);
static_assert(Actor::anim_looped.off == Actor::anim + game::collision::AnimState::looped.off);
static_assert(Actor::unk_360.end() <= Actor::size);

// What actor_home_delta fills: the motion since the last tick.
struct HomeDelta {
  static constexpr ArrayField<float, 3> moved{0x00};  // position minus the saved position
  static constexpr ArrayField<float, 3> moved_unit{0x0C};
  static constexpr Field<float> moved_length{0x18};
  static constexpr ArrayField<float, 3> moved_flat{0x1C};  // y 0
  static constexpr ArrayField<float, 3> moved_flat_unit{0x28};
  static constexpr Field<float> moved_flat_length{0x34};
  static constexpr Field<float> turn{0x38};  // heading minus the saved heading
  static constexpr uint32_t size = 0x3C;
};
static_assert(HomeDelta::turn.end() == HomeDelta::size);

// Records of kind byte 0 keep their sound owner tag where an Actor has its world matrix.
namespace kind0_record {

inline constexpr Field<uint32_t> sound_tag{0x80};
}  // namespace kind0_record

// Actor flags (+0xF4). The low byte comes from the level placement.
inline constexpr uint32_t kActorPlayerBody = 0x8000000;   // movement held by its Player
inline constexpr uint32_t kActorPlayerItem = 0x10000000;  // a player's held item
inline constexpr uint32_t kActorFlag0001 = 0x1;           // no ground snap or alignment
inline constexpr uint32_t kActorTrigger = 0x2;            // listed with the frame's trigger actors
inline constexpr uint32_t kActorVertexColours = 0x8;      // drawn through actor_draw_vcol
inline constexpr uint32_t kActorInUse = 0x8000;           // also set by every state request
inline constexpr uint32_t kActorPosed = 0x10000;          // pose built this frame
inline constexpr uint32_t kActorBlending = 0x20000;       // blend from the second AnimState to the first
inline constexpr uint32_t kActorOnGround = 0x80000;
inline constexpr uint32_t kActorActive = 0x100000;            // in play, updated and shown this frame
inline constexpr uint32_t kActorCollides = 0x800000;          // moves with collision, rides platforms; can be hit
inline constexpr uint32_t kActorRootMotion = 0x1000000;       // root motion turns and moves it
inline constexpr uint32_t kActorModelKnown = 0x2000000;       // model and bank known (actor_load_resources)
inline constexpr uint32_t kActorPooled = 0x4000000;           // of the World's dynamic actor pool
inline constexpr uint32_t kActorPlayer = 0x18000000;          // either bit: a player's actor
inline constexpr uint32_t kActorNoShadow = kActorPlayerItem;  // a player's held item casts no shadow
inline constexpr uint32_t kActorLit =
    0x20000000;  // this frame's light sample is stored; the model draws' geometry switch
inline constexpr uint32_t kActorSetUpIdle = 0x40000000;  // set up while the level was not running

// Timed status effects (+0x338).
inline constexpr uint32_t kEffectResize = 0x1;
inline constexpr uint32_t kEffectTransform = 0x2;
inline constexpr uint32_t kEffectViewOverlay = 0x4;
inline constexpr uint32_t kEffectReaction = 0x8;  // sends a player into a reaction state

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
static_assert(Actor::controller + ActorStateController::path_cursor == 0x1E8);
static_assert(actor_offset(ActorStateController::route_handle) == 0x268);
static_assert(actor_offset(parent_counts::spawns_to_come) == 0x2C0);
static_assert(actor_offset(parent_counts::slot1_children) == 0x2F8);
static_assert(Actor::controller + ActorStateController::size <= Actor::size);
static_assert(Actor::flags.end() <= Actor::controller);
static_assert(Actor::light_even + 2 * Actor::light_sample_size == Actor::controller);

// What actor_draw hands to a draw callback (32 bytes on its stack).
struct DrawRecord {
  static constexpr Field<uint32_t> draw{0x00};    // 1: draw the model
  static constexpr Field<uint32_t> shadow{0x04};  // 1: draw the ground shadow
  static constexpr Field<uint32_t> view{0x08};    // the View being drawn
  static constexpr Field<uint32_t> model{0x0C};   // the actor's model MemHandle
  static constexpr Field<uint32_t> offset{0x10};  // a Vec3 of zeros
  static constexpr Field<int32_t> part{0x14};
  static constexpr Field<int32_t> variant{0x18};            // mesh group drawn, written by the draw callback
  static constexpr Field<int8_t> variant_byte{0x1B};        // its low byte, what the model draws take
  static constexpr Field<uint32_t> variant_override{0x1C};  // 0 none
  static constexpr uint32_t size = 0x20;
};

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

// The two creature kinds, which carry the creature block of the descriptor.
inline constexpr bool is_creature_kind(int32_t kind) { return kind == kDescCreature || kind == kDescCreature12; }

// Descriptor flags (+0x04).
inline constexpr uint32_t kDescTiltsWithFloor = 0x4;
inline constexpr uint32_t kDescTopLandable = 0x400;
inline constexpr uint32_t kDescActiveInPlay = 0x800;     // may be active outside cut-scene windows
inline constexpr uint32_t kDescActiveInWindow = 0x1000;  // may be active inside a cut-scene window
inline constexpr uint32_t kDescVoice = 0x2000;           // gets a VoiceSpeaker at init

// Game data, one per actor type. The sizes +0x18..+0x34 mean something else
// for every kind (collision_shape.cpp has the table).
struct ActorDescriptor {
  static constexpr Field<int32_t> kind{0x00};
  static constexpr Field<uint32_t> flags{0x04};  // kDesc* bits
  static constexpr Field<float> float_08{0x08};  // the menus' model previews set it
  static constexpr Field<int16_t> sub_id{0x0C};
  static constexpr uint32_t part_variants = 0x0E;    // u8 model variant of part n at +0x0E + n
  static constexpr Field<uint8_t> draw_param{0x12};  // the controller's draw_param at set-up
  static constexpr Field<uint32_t> flags14{0x14};    // kinds 1 and 12: start of the creature block
  static constexpr Field<uint16_t> hit_points_kind7{0x18};
  static constexpr Field<uint16_t> box_sub_kind{0x18};  // kind 2
  static constexpr Field<uint16_t> hit_points{0x1A};    // kinds 1, 4 and 12
  static constexpr Field<float> size_18{0x18};
  static constexpr Field<float> size_1c{0x1C};
  static constexpr Field<uint32_t> call_sound{0x1C};     // kinds 1 and 12: non-zero plays call_sound_id
  static constexpr Field<uint16_t> call_sound_id{0x1E};  // the word's low half
  static constexpr Field<int32_t> anim_id_1c{0x1C};      // what func_0024B940's actors play; 0 its default
  static constexpr Field<float> size_20{0x20};
  static constexpr Field<float> size_24{0x24};
  static constexpr Field<float> size_28{0x28};
  static constexpr Field<float> size_2c{0x2C};
  static constexpr Field<float> size_30{0x30};
  static constexpr Field<float> size_34{0x34};
  static constexpr Field<uint8_t> pain{0x38};         // kinds 1 and 12: the controller's pain at set-up
  static constexpr Field<uint16_t> hurt_sound{0x3A};  // kinds 1 and 12: sound id when hit, 0 none
  static constexpr Field<uint32_t> creature_flags{0x3C};
  static constexpr Field<int32_t> anim_id_3c{0x3C};         // what func_0024CE74's actors play
  static constexpr Field<float> float_40{0x40};             // kinds 1 and 12; range of a chasing creature's player
  static constexpr Field<float> player_range{0x44};         // of a kind-12 creature's sight search
  static constexpr uint32_t creature_data = 0x50;           // to +0x74: aim range, behaviour ids, animation masks
  static constexpr Field<float> player_range_far{0x50};     // kind 12, when far_range_enable has a low bit
  static constexpr Field<uint16_t> far_range_enable{0x66};  // low five bits
};

}  // namespace game::actor
