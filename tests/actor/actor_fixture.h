// The actor tests' fixture: a World of actors built by the shared builder,
// the state machine's data constants, and fakes for the neighbours that are
// not built yet (surface height, the tick's three actor steps, the sound
// emitters), which note their calls in one log.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "tests/actor/support/state_tables.h"
#include "tests/support/call_log.h"
#include "tests/support/guest_test.h"
#include "tests/world/support/world_builder.h"

namespace actortest {

// Values the fixture gives the game data constants.
inline constexpr float kUnitValue = 1.0f;
inline constexpr float kBehaviourValueValue = 0.75f;
inline constexpr float kCountdownStartValue = 30.0f;

inline constexpr uint32_t kPool = 0x800C4238;      // what the emitter_pool_get fake returns
inline constexpr uint32_t kEmitters = 0x80300000;  // the emitter_start fake hands these out, 36 bytes each

// The angle wrap into [-pi, pi) and vec3_yaw's constants of the math's data.
void write_angle_data(guest::Guest& g);

class ActorTest : public ::testing::Test {
 public:  // to the parts that build on the actor fixture
  void TearDown() override { m_guest.tear_down(); }
  TFTEST_GUEST_PART(m_guest);
  void SetUp() override;

  // Builds the World (descriptor kinds of its actors) and keeps it in w.
  void build(const std::vector<int32_t>& kinds);
  uint32_t actor(uint32_t i = 0) const { return w.actor(i); }
  uint32_t controller(uint32_t i = 0) const { return w.controller(i); }

  // Fakes of the neighbours, each noting its call: "surface_flags_update A C",
  // "ride_platform A C", "anim_step A C", "surface_height S", "sound_stop_owner O",
  // "emitter_stop P E", "emitter_start P S pos follow tag" (hex words). The
  // surface height is x + z + 1000; the emitter start hands out kEmitters in
  // turn (with the sound id stored) or 0 once free_emitters is 0.
  void fake_neighbours();
  // Fakes of the persistence bits, each noting its call: "test W A" (answering
  // bit), "set W A v", "write W level slot v" (hex words, decimal numbers).
  void fake_persistence();
  static std::string hex(uint32_t v);

  worldtest::BuiltWorld w;
  tftest::CallLog log;
  FakeCallbacks callbacks{fakes, log};
  int free_emitters = 8;
  int emitters_started = 0;
  uint32_t bit = 0;  // what the persist_bit_test fake answers
};

}  // namespace actortest
