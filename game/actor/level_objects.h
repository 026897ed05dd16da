// The level's interactive objects (platform, spawner, turret, carriable and
// breakable objects): their per-frame dispatchers into the state tables, the
// handlers of their lasting state, kept in each object's category-1
// persistence bit, and the words and game data of the platform's motion, the
// spawner and the turret's rail.
#pragma once

#include <cstdint>

#include "game/actor/actor.h"
#include "game/guest/call.h"
#include "game/world/placement_event.h"
#include "game/world/sym.h"
#include "game/world/world.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::actor {

// Platform words: controller and descriptor offsets.
namespace platform {
inline constexpr guest::Field<float> progress{0x60};    // controller: 0 at the start point
inline constexpr guest::Field<float> bob_phase{0x16C};  // controller
inline constexpr guest::Field<uint32_t> options{0x38};  // descriptor: kPlatform* bits
inline constexpr guest::Field<float> travel_time{0x4C};
inline constexpr guest::Field<float> bob_rate{0x5C};    // phase per frame step
inline constexpr guest::Field<float> wait_start{0x60};
inline constexpr guest::Field<float> wait_end{0x64};
// Motion: descriptor.
inline constexpr guest::Field<uint32_t> kind_flags{0x14};  // kPlatformStartsOutOfPlay
inline constexpr guest::Field<uint16_t> shape{0x18};       // 0 flat top: moves only vertically, with its floor
inline constexpr guest::Field<uint8_t> bob_mode{0x3C};     // 0 one sine, 1 four sines, other none
inline constexpr guest::Field<uint8_t> curve{0x3D};        // 0 eased, other linear
inline constexpr guest::Field<uint8_t> turn_mode{0x3E};    // 0 with the trip, 1 spin unless the state says, 2 spin
inline constexpr guest::Field<float> rise{0x40};
inline constexpr guest::Field<float> distance{0x44};       // horizontal, shapes other than 0
inline constexpr guest::Field<float> direction{0x48};      // radians about the vertical
inline constexpr guest::Field<float> turn{0x50};
inline constexpr guest::Field<float> initial_progress{0x54};
inline constexpr guest::Field<float> bob_amplitude{0x58};
inline constexpr guest::Field<float> sink_delay{0x68};     // weight time before sinking
inline constexpr guest::Field<float> sink_depth{0x6C};
inline constexpr guest::Field<float> sink_duration{0x70};
// Motion: controller.
inline constexpr guest::Field<uint8_t> sink_state{0x33};   // kSink*
inline constexpr guest::Field<float> sink_timer{0x40};
inline constexpr guest::ArrayField<float, 3> goal{0x50};   // this frame's position, moved to by the actor update
inline constexpr guest::Field<float> home_heading{0x84};
inline constexpr guest::ArrayField<float, 3> start{0x88};  // the placement position
inline constexpr guest::Field<float> weight_timer{0x154};
inline constexpr guest::ArrayField<float, 3> sink_offset{0x158};  // added to the goal
inline constexpr guest::Field<float> tilt_x{0x164};
inline constexpr guest::Field<float> tilt_z{0x168};
}  // namespace platform

// Platform states.
inline constexpr int32_t kPlatformAtStart = 0;
inline constexpr int32_t kPlatformOut = 1;
inline constexpr int32_t kPlatformAtEnd = 2;
inline constexpr int32_t kPlatformBack = 3;

// Platform options (descriptor).
inline constexpr uint32_t kPlatformDepartOnRequest = 0x10;
inline constexpr uint32_t kPlatformReturnOnRequest = 0x20;
inline constexpr uint32_t kPlatformKeepDepartRequest = 0x40;
inline constexpr uint32_t kPlatformKeepReturnRequest = 0x80;
inline constexpr uint32_t kPlatformDepartWithPlayer = 0x100;
inline constexpr uint32_t kPlatformReturnWithPlayer = 0x200;
inline constexpr uint32_t kPlatformStartWaitsForPlayerOff = 0x400;
inline constexpr uint32_t kPlatformEndWaitsForPlayerOff = 0x800;
inline constexpr uint32_t kPlatformBackOnlyWithPlayer = 0x8000;
inline constexpr uint32_t kPlatformBackPausedByPlayer = 0x20000;
inline constexpr uint32_t kPlatformSinks = 0x400000;            // and rises again
inline constexpr uint32_t kPlatformDrops = 0x800000;            // for good, when it does not sink
inline constexpr uint32_t kPlatformShakesFirst = 0x1000000;
inline constexpr uint32_t kPlatformSunkOutOfPlay = 0x2000000;
inline constexpr uint32_t kPlatformWeighedByPlayer = 0x4000000;  // else by anything, and runs on
inline constexpr uint32_t kPlatformRisesWithPlayer = 0x8000000;
inline constexpr uint32_t kPlatformRisesWithoutPlayer = 0x10000000;

inline constexpr uint32_t kPlatformStartsOutOfPlay = 0x4;  // descriptor kind flags

// Sink sub-states.
inline constexpr uint8_t kSinkIdle = 0;
inline constexpr uint8_t kSinkSinking = 1;
inline constexpr uint8_t kSinkRising = 2;
inline constexpr uint8_t kSinkShaking = 3;
inline constexpr uint8_t kSinkDropping = 4;

// Platform controller flags.
inline constexpr uint32_t kPlatformSomethingOn = 0x8000;     // set by the contact code
inline constexpr uint32_t kPlatformPlayerOn = 0x10000;        // set by the contact code
inline constexpr uint32_t kPlatformDepartRequest = 0x1000000;
inline constexpr uint32_t kPlatformReturnRequest = 0x2000000;

inline constexpr uint32_t kPlatformArrivedTrigger = 0x10000;  // events fired on reaching the end point
inline constexpr uint32_t kPlatformNoSpin = 0x400;            // state entry flag: turn mode 1 holds still

inline constexpr uint32_t kPlatformTables = 0x800B06B0;

// Game data of the platform's motion.
namespace platform_data {
inline constexpr guest::Global<float> kShakeLow{0x800A8E74};
inline constexpr guest::Global<float> kShakeHigh{0x800A8E78};
inline constexpr guest::Global<float> kShakeTime{0x800A8E7C};
inline constexpr guest::Global<float> kProgressMax{0x800A8E80};  // largest progress placed
inline constexpr guest::Global<float> kBobFrequency2{0x800A8E84};
inline constexpr guest::Global<float> kBobGain{0x800A8E88};      // of the four-sine bob
inline constexpr guest::Global<float> kBobFrequency3{0x800A8E8C};
inline constexpr guest::Global<float> kBobFrequency4{0x800A8E90};
inline constexpr guest::Global<float> kSpin{0x800A8E94};         // turn per call of modes 1 and 2
inline constexpr guest::Global<float> kBobPhasePerProgress{0x800A8EAC};
inline constexpr guest::Global<float> kHalfAngle{0x800A8EB0};
inline constexpr float kPositionLimit = 20000.0f;                // from the origin
}  // namespace platform_data

// Spawner words.
namespace spawner {
inline constexpr guest::Field<uint32_t> mode{0x18};        // descriptor: kSpawn*
inline constexpr guest::Field<int16_t> spawns{0x1C};
inline constexpr guest::Field<float> delay_low{0x20};
inline constexpr guest::Field<float> delay_high{0x24};
inline constexpr guest::Field<int16_t> child_type{0x28};   // type index (actors) or type-id index (items)
inline constexpr guest::Field<int16_t> child_placement{0x2A};  // -1 none
inline constexpr guest::ArrayField<float, 3> child_scale{0x2C};
inline constexpr guest::Field<int16_t> object_kind{0x38};
inline constexpr guest::Field<float> delay{0x60};          // controller: until the next spawn
inline constexpr guest::Field<int32_t> live{0x154};        // controller: the pools count through its address
}  // namespace spawner

inline constexpr uint32_t kSpawnTemplate = 0;  // an actor or a world item of the placement table
inline constexpr uint32_t kSpawnObject = 1;    // a model object
inline constexpr uint32_t kSpawnerTables = 0x800B07B8;

namespace spawner_data {
inline constexpr guest::Global<float> kScatterLow{0x800A8EB8};
inline constexpr guest::Global<float> kScatterHigh{0x800A8EBC};
inline constexpr guest::Global<float> kItemStillSpeed2{0x800A8EE8};  // below it a spawner is at rest
inline constexpr guest::Global<float> kItemThrowSpeed{0x800A8EEC};   // straight up
}  // namespace spawner_data

// Turret rail words.
namespace rail {
inline constexpr guest::Field<float> rise{0x60};       // descriptor
inline constexpr guest::Field<float> length{0x64};     // on the ground
inline constexpr guest::Field<float> direction{0x68};  // radians about the vertical
inline constexpr guest::Field<float> speed{0x6C};
inline constexpr guest::Field<uint8_t> patrol_back{0x33};  // controller: 0 outward, 1 back
inline constexpr guest::ArrayField<float, 3> goal{0x50};
inline constexpr guest::Field<float> u{0x60};          // 0 at the start
inline constexpr guest::ArrayField<float, 3> start{0x88};
inline constexpr guest::Field<float> velocity{0x158};  // change of u per call
}  // namespace rail

inline constexpr uint32_t kRailPatrol = 1;
inline constexpr uint32_t kRailFollow = 2;
inline constexpr int32_t kTurretTracking = 65;
inline constexpr int32_t kTurretAimed = 66;

namespace rail_data {
inline constexpr guest::Global<float> kPatrolEnd{0x800A8F34};
inline constexpr guest::Global<float> kMax{0x800A8F38};
inline constexpr float kRamp = 0.25f;
}  // namespace rail_data

// The object's category-1 persistence bit in the current level.
inline uint32_t object_bit_test(guest::Guest& g, uint32_t actor) {
  return guest::call_guest<uint32_t>(g, sym::persist_bit_test, world::World::base, actor);
}
inline void object_bit_set(guest::Guest& g, uint32_t actor, int32_t value) {
  guest::call_guest(g, sym::persist_bit_set, world::World::base, actor, value);
}
// The bit of a placement event's actor, by level and index, so an event
// action can write it for a level that is not loaded.
inline void object_bit_write_record(guest::Guest& g, uint32_t event, int32_t value) {
  guest::call_guest(g, sym::persist_bit_write, world::World::base,
                    static_cast<uint32_t>(g.read(event, world::PlacementEvent::actor_level)),
                    static_cast<uint32_t>(g.read(event, world::PlacementEvent::actor_slot)), value);
}
inline void actor_flags_change(guest::Guest& g, uint32_t actor, uint32_t set, uint32_t clear) {
  g.write(actor, Actor::flags, (g.read(actor, Actor::flags) & ~clear) | set);
}

void turret_update(guest::Guest& g, uint32_t actor, uint32_t c);
void carriable_update(guest::Guest& g, uint32_t actor, uint32_t c);
void breakable_update(guest::Guest& g, uint32_t actor, uint32_t c);
void spawner_update(guest::Guest& g, uint32_t actor, uint32_t c);
void platform_update(guest::Guest& g, uint32_t actor, uint32_t c);

// The world matrix of a level object: m1 x (base (x) heading (x) tilt
// quaternion), scaled, at its position pulled back to 20000 from the origin,
// rows 1 and 2 exchanged; the heading quaternion turns by half_angle x heading.
void object_world_matrix(guest::Guest& g, uint32_t actor, uint32_t m1, float half_angle);

void platform_sink_update(guest::Guest& g, uint32_t actor, uint32_t c);
void platform_place(guest::Guest& g, uint32_t actor, uint32_t c);
void platform_init(guest::Guest& g, uint32_t actor, uint32_t c);
void platform_transform(guest::Guest& g, uint32_t actor, uint32_t c);
void platform_wait_start(guest::Guest& g, uint32_t actor, uint32_t c);
void platform_wait_end(guest::Guest& g, uint32_t actor, uint32_t c);
void platform_travel_back(guest::Guest& g, uint32_t actor, uint32_t c);
void platform_arrive_end(guest::Guest& g, uint32_t actor, uint32_t c);
void platform_clear_back_request(guest::Guest& g, uint32_t actor, uint32_t c);
void platform_go_back(guest::Guest& g, uint32_t actor, uint32_t c);
void platform_request_back(guest::Guest& g, uint32_t actor, uint32_t c);
void platform_activate(guest::Guest& g, uint32_t actor, guest::Unread c);

void spawner_spawn_one(guest::Guest& g, uint32_t actor, uint32_t c);
void spawner_init(guest::Guest& g, uint32_t actor, uint32_t c);
void spawner_delay_start(guest::Guest& g, uint32_t actor, uint32_t c);

void turret_rail_slide(guest::Guest& g, uint32_t actor, uint32_t c, uint32_t mode, uint32_t target);
void turret_track_until_aimed(guest::Guest& g, uint32_t actor, uint32_t c);
void turret_track_while_aimed(guest::Guest& g, uint32_t actor, uint32_t c);
void turret_activate(guest::Guest& g, uint32_t actor);

uint32_t platform_persist_test(guest::Guest& g, uint32_t actor);
void platform_persist_on(guest::Guest& g, uint32_t actor);
void platform_persist_off(guest::Guest& g, uint32_t actor);
void spawner_persist_on(guest::Guest& g, uint32_t actor);
void spawner_persist_off(guest::Guest& g, uint32_t actor);
void platform_persist_record_on(guest::Guest& g, uint32_t event);
void spawner_persist_record_on(guest::Guest& g, uint32_t event);
void prop_persist_record_on(guest::Guest& g, uint32_t event);
void switch_persist_record_off(guest::Guest& g, uint32_t event);
void gate_persist_record_off(guest::Guest& g, uint32_t event);

}  // namespace game::actor
