// Offers: creatures for tests of the creature behaviours, and fakes of the
// actor system's services they call, with scripted movement reports and
// action proposals.
//
// build_creatures puts n creatures (record kind 1, descriptor kind 1 unless
// given) in a World at its fixed address, each with a zeroed descriptor
// large enough for the creature block (creature::desc::size bytes).
//
// CreatureServices fakes, at their guest addresses:
// - actor_set_state: stores the id in the state byte unless it is current,
//   clears the animation-done count and time in state, notes it in `states`;
// - actor_move: fills the report's goal actor and target block from `move`
//   (code, target actor, angle, target point, vector, distance, horizontal
//   distance) and the goal angle, and notes its two flags in `moves`;
// - actor_home_delta: fills the distance from home with `home_distance`;
// - actor_choose_action: takes the next of `proposals` (0 once used up);
// - actor_turn_toward: notes (rate, angle) in `turns`;
// - actor_try_evade: counts `evades`; actor_aim_at_actor: gives `aim`;
// - actor_find_anim: `anim_index`; actor_alert_raise: counts `alerts`;
// - persist_bit_test: `persisted`; surface_height: `floor_height`;
// - actor_spawn_object: notes (type, x, y, z) in `objects`;
// - voice_first_player_line_with_notice: counts `notices`;
// - path_cursor_step: notes the cursor in `path_steps`;
// - mem_free: notes the handle in `freed`.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

#include "tests/support/guest_test.h"

namespace behaviourtest {

inline constexpr uint32_t kCreatureArena = 0x80200000;

struct BuiltCreatures {
  std::vector<uint32_t> actors, descriptors;
  uint32_t end = 0;
  uint32_t controller(size_t i) const;
};

BuiltCreatures build_creatures(guest::Guest& g, uint32_t n, int32_t kind = 1, uint32_t at = kCreatureArena);

struct ScriptedMove {
  uint32_t goal = 0;
  int32_t code = 0;
  uint32_t target = 0;
  float angle = 0.0f, height = 0.0f;
  std::array<float, 3> vector{};
  float distance = 0.0f;
  float goal_angle = 0.0f, flat_distance = 0.0f;  // goal block +0x08, target block +0x84
  float point_x = 0.0f, point_z = 0.0f;           // of the target point, whose y is height
};

struct SpawnedObject {
  uint32_t type;
  float x, y, z;
};

class CreatureServices {
 public:
  explicit CreatureServices(tftest::Fakes& fakes);
  CreatureServices(const CreatureServices&) = delete;
  CreatureServices& operator=(const CreatureServices&) = delete;

  ScriptedMove move;
  float home_distance = 0.0f;
  std::deque<int32_t> proposals;
  uint32_t aim = 0;
  int32_t anim_index = -1;
  bool persisted = false;
  float floor_height = 0.0f;

  std::vector<int32_t> states;
  std::vector<std::array<uint32_t, 2>> moves;
  std::vector<std::array<float, 2>> turns;
  std::vector<SpawnedObject> objects;
  std::vector<uint32_t> path_steps, freed;
  int evades = 0, alerts = 0, notices = 0;
};

}  // namespace behaviourtest
