// Offers: fakes, at their guest addresses, of the services the special
// behaviour families call beyond CreatureServices and HitServices, with
// values a test sets and records of the calls.
//
// - rand_lerp gives a + (b - a) * `t` and notes (a, b) in `lerps`;
// - sinf and cosf are the host's (the game's read polynomial constants of
//   the data image);
// - region_query gives `region` and notes the queried point;
// - world_type_index gives `type_index`; world_placement_find gives
//   `placement` and notes (word, id);
// - actor_spawn_pooled gives `pooled` and notes its sixteen words;
//   actor_release_pooled notes the actor in `released`;
// - object_spawn notes (owner a1, actor a2, counter a3, owner +0x10, type,
//   position, floor, mode, flags); object_free_if_active notes
//   the object in `freed_objects`;
// - events_fire_for_actor notes (actor, mask); persist_bit_set notes
//   (actor, value); actor_notify_parent and player_update_counters count;
// - actor_drop_items notes (actor, word address, bit, mask);
// - msg_broadcast notes the Message; sound_play_at notes (id, x, y, z,
//   followed, owner); player_notice_show notes the Player.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/behaviour/messages.h"
#include "tests/support/guest_test.h"

namespace behaviourtest {

struct ObjectSpawn {
  uint32_t owner, actor, counter, owner2;
  int32_t type;
  float x, y, z;
  uint32_t floor;
  int32_t mode;
  uint32_t flags;
};

struct SoundAt {
  int32_t id;
  float x, y, z;
  uint32_t followed, owner;
};

class FamilyServices {
 public:
  explicit FamilyServices(tftest::Fakes& fakes);
  FamilyServices(const FamilyServices&) = delete;
  FamilyServices& operator=(const FamilyServices&) = delete;

  float t = 0.0f;
  uint32_t region = 0;
  int32_t type_index = 3;
  uint32_t placement = 0;
  uint32_t pooled = 0;

  std::vector<std::array<float, 2>> lerps;
  std::vector<std::array<float, 3>> region_points;
  std::vector<std::array<uint32_t, 2>> placement_finds;
  std::vector<std::array<uint32_t, 16>> pooled_spawns;
  std::vector<uint32_t> released, freed_objects, notices;
  std::vector<ObjectSpawn> object_spawns;
  std::vector<std::array<uint32_t, 2>> events, persists;
  std::vector<std::array<uint32_t, 4>> drops;
  std::vector<game::behaviour::Message> broadcasts;
  std::vector<SoundAt> sounds;
  int parent_notices = 0, counter_updates = 0;
};

}  // namespace behaviourtest
