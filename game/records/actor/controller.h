// The table-driven state machine's records: the ActorStateController embedded
// in every Actor (+0x168), the state tables of game data it walks, and the
// per-kind set-up records that install them. The pair (actor, controller) is
// the argument pair of every state and behaviour callback.
#pragma once

#include <cstdint>

#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::actor {

using guest::ArrayField;
using guest::Field;
using guest::Global;

// Offsets within the controller; "set-up" values are what
// actor_controller_init leaves (0 unless said otherwise; "full" ones only with
// a kind set-up record).
struct ActorStateController {
  static constexpr Field<uint32_t> flags{0x00};       // kController*; 0x40 after set-up
  static constexpr Field<uint16_t> hit_points{0x04};  // 100 or from the descriptor; 0 dead
  static constexpr Field<uint16_t> max_hit_points{0x06};
  static constexpr Field<uint32_t> part_mask{0x08};  // bit i: model part i active; -1 after set-up
  static constexpr Field<uint8_t> draw_param{0x0C};  // descriptor byte +0x12, for the model drawers
  static constexpr Field<uint8_t> hit_react_countdown{0x0D};
  static constexpr Field<uint8_t> unk_0e{0x0E};             // 20 (full)
  static constexpr ArrayField<uint8_t, 4> hit_nodes{0x0F};  // 0xFF (full)
  static constexpr ArrayField<float, 3> hit_axis{0x14};     // (unit, 0, 0) (full)
  static constexpr Field<uint32_t> unk_20{0x20};
  static constexpr Field<uint32_t> unk_24{0x24};
  static constexpr Field<uint32_t> tables{0x28};  // first ActorStateTable; 0 = no state machine
  static constexpr Field<uint32_t> entry{0x2C};   // current ActorStateEntry; 0 = none yet
  // The state id: signed everywhere (255 reads as -1, none) except where
  // actor_set_state tests it against 43 and 44.
  static constexpr Field<int8_t> state{0x30};
  static constexpr Field<uint8_t> state_unsigned{0x30};
  static constexpr Field<uint32_t> state_word{0x30};   // the four state bytes, as some reactions store them
  static constexpr Field<int8_t> applied_state{0x31};  // state whose entry the anim step applied
  static constexpr Field<int8_t> previous_state{0x32};
  static constexpr Field<uint8_t> sub_state{0x33};  // behaviours'
  static constexpr Field<uint32_t> previous_entry_flags{0x34};
  static constexpr Field<uint32_t> entry_flags{0x38};  // ActorStateEntry::flags of the current entry
  static constexpr Field<float> state_time{0x3C};      // frame-step units
  static constexpr Field<float> alert{0x40};
  static constexpr ArrayField<float, 3> saved_position{0x44};  // saved by the tick; spawn (full)
  static constexpr ArrayField<float, 3> tick_position{0x50};   // at the start of the tick; spawn (full)
  static constexpr Field<float> saved_heading{0x5C};           // with saved_position; spawn heading (full)
  static constexpr Field<float> behaviour_timer{0x60};
  static constexpr Field<uint32_t> owner{0x64};  // kept across set-up: Player, or the leader
  static constexpr ArrayField<float, 3> target_offset{0x68};
  static constexpr Field<uint32_t> target_actor{0x74};
  static constexpr Field<uint32_t> steer_object{0x78};
  static constexpr Field<float> desired_heading{0x7C};  // spawn heading (full)
  static constexpr uint32_t path_cursor = 0x80;         // PathCursor of a placed actor's route
  static constexpr Field<uint8_t> route_state{0x80};
  static constexpr Field<uint8_t> unk_81{0x81};                 // 0xFF (full)
  static constexpr Field<int16_t> unk_82{0x82};                 // -1 (full)
  static constexpr Field<float> unk_84{0x84};                   // spawn heading (full)
  static constexpr ArrayField<float, 3> behaviour_point{0x88};  // spawn position (full)
  static constexpr Field<uint32_t> unk_94{0x94};                // spawn floor (full)
  static constexpr ArrayField<float, 3> home_point{0x98};       // spawn position on its floor (full)
  static constexpr Field<uint32_t> home_floor{0xA4};
  static constexpr Field<float> anim_speed_factor{0xA8};  // unit (full)
  static constexpr Field<float> anim_speed{0xAC};         // unit (full)
  static constexpr Field<int16_t> anim_id{0xB0};          // -1 none (full)
  static constexpr Field<int8_t> clip{0xB2};              // -1 none (full)
  static constexpr Field<uint8_t> loops{0xB3};            // completed loops of the state's animation
  static constexpr Field<uint8_t> pain{0xB4};             // 128 or descriptor byte +0x38
  static constexpr Field<uint8_t> freeze{0xB5};           // ticks left in which time stands still
  static constexpr Field<int8_t> target_slot{0xB6};
  static constexpr Field<float> hazard_timer{0xB8};  // frame-step units times the hazard rate
  static constexpr Field<float> flash_timer{0xBC};   // creatures: the hit flash shows while above 0
  static constexpr Field<uint32_t> emitter{0xC0};    // SoundEmitter of the state; 0 none
  // Callbacks (guest code addresses, 0 none).
  static constexpr Field<uint32_t> update_cb{0xC4};        // (actor, controller) every tick
  static constexpr Field<uint32_t> draw_cb{0xC8};          // actor_draw_default after set-up
  static constexpr Field<uint32_t> hit_hook{0xCC};         // (actor, controller, HitRecord)
  static constexpr Field<uint32_t> after_move_cb{0xD0};    // (actor, controller, mover record)
  static constexpr Field<uint32_t> object_hit_cb{0xD4};    // struck by a model object
  static constexpr Field<uint32_t> model_matrix_cb{0xD8};  // actor_transform_default after set-up
  static constexpr Field<uint32_t> part_matrix_cb{0xDC};
  static constexpr Field<float> countdown{0xE0};             // restarted at every state entry
  static constexpr ArrayField<float, 3> target_point{0xE4};  // Actor +0x24C: where a go-to reaction sends it
  static constexpr Field<uint32_t> parent{0xF0};
  static constexpr Field<uint32_t> unk_f4{0xF4};
  static constexpr Field<float> unk_f8{0xF8};  // kStateBehaviourValue (full)
  static constexpr Field<uint8_t> parent_slot{0xFC};
  static constexpr Field<uint32_t> route_handle{0x100};
  static constexpr Field<uint8_t> route_at{0x104};      // index of the route point it stands on
  static constexpr Field<uint8_t> route_toward{0x105};  // index of the point it steers toward
  static constexpr Field<uint8_t> route_points{0x106};  // number of route points
  static constexpr Field<uint32_t> last_hitter{0x108};
  static constexpr Field<uint32_t> hit_marker{0x10C};  // 1 once a hit did damage
  static constexpr Field<float> hit_flash_timer{
      0x110};  // restarted by every damaging hit, counted down by model_draw_flash
  static constexpr Field<uint32_t> part_override{0x114};  // kind-12 draws
  static constexpr uint32_t behaviour_fields = 0x118;     // to the end: the kind's behaviours
  // Creatures' among them.
  static constexpr Field<uint32_t> creature_flags2{0x188};
  static constexpr Field<int32_t> area_presence{
      0x19C};  // kind 12: 0 outside the active area, 2 entered this frame, 1 inside
  static constexpr Field<int32_t> rank_limit{0x1A0};  // rank markers
  static constexpr Field<int32_t> rank_next{0x1A4};
  static constexpr ArrayField<float, 3> wander_point{0x1B0};
  static constexpr Field<uint32_t> wander_floor{0x1BC};
  static constexpr uint32_t size = 0x1C8;
};
static_assert(ActorStateController::part_override.end() <= ActorStateController::behaviour_fields);

// Controller flags.
inline constexpr uint32_t kControllerAnimDone = 0x1;    // the state's animation reached its end, or it has none
inline constexpr uint32_t kControllerOutOfPlay = 0x20;  // taken out of play: callers stop using the actor
inline constexpr uint32_t kControllerSetUp = 0x40;
inline constexpr uint32_t kControllerOnPlatform = 0x20000;  // riding another actor
inline constexpr uint32_t kControllerSubmerged = 0x80;
inline constexpr uint32_t kControllerAboveLiquid = 0x200;
inline constexpr uint32_t kControllerNarrow = 0x3000;  // either bit
inline constexpr uint32_t kControllerGrounded = 0x40000;
inline constexpr uint32_t kControllerContact = kControllerOnPlatform | kControllerGrounded;
inline constexpr uint32_t kControllerFreeMove = 0x80000000;  // in a free-movement area
inline constexpr uint32_t kControllerLandedHit = 0x800000;   // set on an actor whose hit did damage

// Attack flags of the current state entry (entry_flags).
inline constexpr uint32_t kEntryAttackHeavy = 0x2000;  // its hits push straight up and shake a player's view
inline constexpr uint32_t kEntryAttackShake = 0x4000;  // its hits shake a player's view

// Behaviour slot ids and the selector that picks the running one.
namespace behaviour_slots {

inline constexpr ArrayField<uint8_t, 3> ids{0x174};
inline constexpr Field<uint8_t> selector{0x177};
}  // namespace behaviour_slots

// Parent counters of spawners and kind-12 parents (behaviour fields).
namespace parent_counts {

inline constexpr Field<int32_t> spawns_to_come{0x158};  // spawner
inline constexpr Field<int32_t> live_children{0x15C};   // spawner
inline constexpr Field<int32_t> slot1_children{0x190};  // kind-12 parent
inline constexpr Field<int32_t> slot2_children{0x194};
}  // namespace parent_counts

// A 32-byte header, then 32-byte entries up to the first whose id is -1.
struct ActorStateTable {
  static constexpr Field<uint32_t> next{0x00};  // next table of the chain, 0 = last
  static constexpr uint32_t entries = 0x20;
};

struct ActorStateEntry {
  static constexpr Field<int32_t> id{0x00};          // kStateEnd ends the table
  static constexpr Field<uint32_t> on_enter{0x04};   // (actor, controller)
  static constexpr Field<uint32_t> update{0x08};     // called by forwarding update callbacks only
  static constexpr Field<uint32_t> mover{0x0C};      // mover parameters; 0 = the mover's default
  static constexpr Field<uint32_t> anim{0x10};       // selector: callback, weighted table or id
  static constexpr Field<float> anim_speed{0x14};    // negative keeps the controller's
  static constexpr Field<int32_t> end_margin{0x18};  // frames before the clip's end that count as done
  static constexpr Field<uint32_t> flags{0x1C};      // kEntry*
  static constexpr uint32_t size = 0x20;
};

// The current state entry's per-frame word of a controller: 0 without an
// entry or without the word.
inline uint32_t state_entry_update(const guest::Guest& g, uint32_t c) {
  const uint32_t entry = g.read(c, ActorStateController::entry);
  return entry == 0 ? 0 : g.read(entry, ActorStateEntry::update);
}

inline constexpr uint32_t kEntryZeroVelocity = 0x4;  // on entry, after the on-enter callback
inline constexpr uint32_t kEntrySpeedAlone = 0x10;   // anim_speed without the speed factor
inline constexpr uint32_t kEntryIgnoreLock = 0x20;   // request the clip even while the animation is locked

inline constexpr int32_t kStateEnd = -1;  // ends a table; as the state byte, no state
inline constexpr int32_t kStateNone = -1;
// Leaving or re-requesting these sets the actor's collision-move flag.
inline constexpr uint8_t kStateCollisionMoveA = 43;
inline constexpr uint8_t kStateCollisionMoveB = 44;
inline constexpr int32_t kStateReenterable = 63;  // the one state entered again while current

// First word: the kind's set-up callback (actor, controller), 0 none.
struct ActorKindSetup {
  static constexpr Field<uint32_t> setup_cb{0x00};
};
inline constexpr uint32_t kKindSetups = 0x800AC910;  // 15 words: the record of descriptor kind 0..14
inline constexpr uint32_t kKindSetupCount = 15;
inline constexpr uint32_t kHeldItemSetup = 0x800ACC24;  // the record of a player's held-item actor

// Game data the state machine reads.
namespace state_data {

inline constexpr Global<float> kUnit{0x800A8918};            // speeds, speed factor, hit axis x
inline constexpr Global<float> kBehaviourValue{0x800A891C};  // controller unk_f8
inline constexpr Global<float> kCountdownStart{0x800A8930};  // countdown at every state entry
}  // namespace state_data

}  // namespace game::actor
