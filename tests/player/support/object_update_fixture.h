// Offers: the part of the per-frame code's tests beside the objects' one: a fixed set of
// object types (each with an event table of nothing), objects made live
// directly on their list, the values of the data image the frame update,
// per-object update, handlers and motion read, recording fakes of their
// neighbours (messages, actor queries and effects, triangle kinds, areas,
// player links and overlays) and a scripted sweep.
//
// For tests of objects_update, object_update, the event handlers, the motion
// and the benchmark of the frame step.
#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "tests/player/support/object_fixture.h"

namespace playertest {

inline constexpr uint32_t kEventTables = 0x80398000;  // type j's at + 0x100 j
inline constexpr uint32_t kUpdateMisc = 0x8039C000;   // triangles, areas, matrices of a test

// Values the fixture writes (distinct where a test tells them apart).
namespace update_values {
inline constexpr float kTimeScale = 0.5f;  // the object time scale [0x800AB6C0]
inline constexpr float kSweepSpeed2 = 1.0f;
inline constexpr float kLightPerAlpha = 0.5f;
inline constexpr float kStickLife = 30.0f;
inline constexpr float kLightOn2064 = 5.0f, kLightOn2068 = 6.0f;
inline constexpr float kPickupReach = 2.0f;
inline constexpr float kReleaseLife2124 = 40.0f, kReleaseAngle2124 = 0.25f, kReleaseLife = 50.0f,
                       kReleaseGravity = -1.5f;
inline constexpr float kDropRoutineLife2124 = 43.0f, kDropRoutineAngle = 0.75f, kDropRoutineLife = 53.0f;
inline constexpr float kDropRoutineGravity = -3.5f;
inline constexpr float kLimit = 100.0f;
inline constexpr float kUsToSeconds = 1e-6f;
inline constexpr float kProximityMaxAge = 10.0f, kCreatureReach2 = 4.0f, kPlayerReach2 = 9.0f;
inline constexpr float kContactReach2 = 16.0f, kContactMaxAge = 20.0f;
inline constexpr float kProgressMax = 2.0f, kApproach = 10.0f, kSoundPeriod = 1.0f;
}  // namespace update_values

// The per-frame code's side of the players' fixture, as a member beside the
// objects' one: set_up (after the fixture's and the objects' set_up) writes
// the data, records the neighbours and makes the fixed set of object types.
class UpdateBench {
 public:
  UpdateBench(PlayerTest& t, ObjectBench& objects) : m_t(t), m_g(t.g), m_objects(objects) {}
  void set_up();
  // A fresh fixture for the next row of a table: the fakes go, SetUp again.
  void reset() {
    m_t.fakes.restore();
    m_t.log.clear();
    m_t.result.clear();
    m_t.fresult.clear();
    on_sweep = {};
    sweep_passes = 1;
    m_t.SetUp();
  }

  // The type record of id (one of kTypeIds) and its event table.
  uint32_t type(int32_t id) const { return m_types.at(id); }
  uint32_t events(int32_t id) const;
  void set_event(int32_t id, uint32_t e, uint16_t child, uint16_t message, uint16_t sound, uint32_t w0 = 0,
                 uint32_t w1 = 0);
  // A live object of type id on its type's list and the draw list: age 0,
  // life 100, frame rate 1, size 1 at rate 1, mode -7, no node, light or
  // target, direction (0, 0, 1); everything else 0.
  uint32_t make(int32_t id, float x = 0.0f, float y = 0.0f, float z = 0.0f);
  // A creature actor i (kind 1, descriptor kind 1, 100 hit points) at (x, y, z).
  uint32_t creature(uint32_t i, float x, float y, float z, int32_t desc_kind = 1);

  // Player i's body (of a built manager) as a hit record: kind 1, a
  // player's actor, its owner word the Player.
  uint32_t player_body(uint32_t i);

  // The sweep (collide_move): clears the result behind the pointer word, then
  // runs on_sweep on it; answers sweep_passes.
  std::function<void(guest::Guest&, uint32_t)> on_sweep;
  uint32_t sweep_passes = 1;

 private:
  PlayerTest& m_t;
  guest::Guest& m_g;
  ObjectBench& m_objects;
  std::map<int32_t, uint32_t> m_types;
};

inline constexpr int32_t kTypeIds[] = {102, 103,  104,  105,  107,  108,  109,  111,  112, 500,
                                       600, 2050, 2064, 2068, 2072, 2119, 2121, 2124, 3000};

}  // namespace playertest
