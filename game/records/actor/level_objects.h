// The records and game data of the level's interactive objects: the guest words that the routines of
// game/actor/level_objects.h read and write.
#pragma once

#include <cstdint>

#include "game/records/actor/actor.h"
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
inline constexpr guest::Field<float> bob_rate{0x5C};  // phase per frame step
inline constexpr guest::Field<float> wait_start{0x60};
inline constexpr guest::Field<float> wait_end{0x64};
// Motion: descriptor.
inline constexpr guest::Field<uint32_t> kind_flags{0x14};  // kPlatformStartsOutOfPlay
inline constexpr guest::Field<uint16_t> shape{0x18};       // 0 flat top: moves only vertically, with its floor
inline constexpr guest::Field<uint8_t> bob_mode{0x3C};     // 0 one sine, 1 four sines, other none
inline constexpr guest::Field<uint8_t> curve{0x3D};        // 0 eased, other linear
inline constexpr guest::Field<uint8_t> turn_mode{0x3E};    // 0 with the trip, 1 spin unless the state says, 2 spin
inline constexpr guest::Field<float> rise{0x40};
inline constexpr guest::Field<float> distance{0x44};   // horizontal, shapes other than 0
inline constexpr guest::Field<float> direction{0x48};  // radians about the vertical
inline constexpr guest::Field<float> turn{0x50};
inline constexpr guest::Field<float> initial_progress{0x54};
inline constexpr guest::Field<float> bob_amplitude{0x58};
inline constexpr guest::Field<float> sink_delay{0x68};  // weight time before sinking
inline constexpr guest::Field<float> sink_depth{0x6C};
inline constexpr guest::Field<float> sink_duration{0x70};
// Motion: controller.
inline constexpr guest::Field<uint8_t> sink_state{0x33};  // kSink*
inline constexpr guest::Field<float> sink_timer{0x40};
inline constexpr guest::ArrayField<float, 3> goal{0x50};  // this frame's position, moved to by the actor update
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
inline constexpr uint32_t kPlatformSinks = 0x400000;  // and rises again
inline constexpr uint32_t kPlatformDrops = 0x800000;  // for good, when it does not sink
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
inline constexpr uint32_t kPlatformSomethingOn = 0x8000;  // set by the contact code
inline constexpr uint32_t kPlatformPlayerOn = 0x10000;    // set by the contact code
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
inline constexpr guest::Global<float> kBobGain{0x800A8E88};  // of the four-sine bob
inline constexpr guest::Global<float> kBobFrequency3{0x800A8E8C};
inline constexpr guest::Global<float> kBobFrequency4{0x800A8E90};
inline constexpr guest::Global<float> kSpin{0x800A8E94};  // turn per call of modes 1 and 2
inline constexpr guest::Global<float> kBobPhasePerProgress{0x800A8EAC};
inline constexpr guest::Global<float> kHalfAngle{0x800A8EB0};
inline constexpr float kPositionLimit = 20000.0f;  // from the origin
}  // namespace platform_data

// Spawner words.
namespace spawner {

inline constexpr guest::Field<uint32_t> mode{0x18};  // descriptor: kSpawn*
inline constexpr guest::Field<int16_t> spawns{0x1C};
inline constexpr guest::Field<float> delay_low{0x20};
inline constexpr guest::Field<float> delay_high{0x24};
inline constexpr guest::Field<int16_t> child_type{0x28};       // type index (actors) or type-id index (items)
inline constexpr guest::Field<int16_t> child_placement{0x2A};  // -1 none
inline constexpr guest::ArrayField<float, 3> child_scale{0x2C};
inline constexpr guest::Field<int16_t> object_kind{0x38};
inline constexpr guest::Field<float> delay{0x60};    // controller: until the next spawn
inline constexpr guest::Field<int32_t> live{0x154};  // controller: the pools count through its address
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
inline constexpr guest::Field<float> u{0x60};  // 0 at the start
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
inline void actor_flags_change(guest::Guest& g, uint32_t actor, uint32_t set, uint32_t clear) {
  g.write(actor, Actor::flags, (g.read(actor, Actor::flags) & ~clear) | set);
}

}  // namespace game::actor
