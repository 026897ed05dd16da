// Offers: the model objects' fixture on top of the players' one: an object
// pool allocated and reset for a level, a type-table builder (records with
// zeroed ranges, spawn params that always make one object of life 10),
// recording fakes of the objects' neighbours (model records, textures,
// lights, sound, floor and triangle queries, actor queries) and a settable
// console clock, and a host model of the main random generator.
//
// For tests of the pool, spawn, transform and later object routines.
#pragma once

#include <cstdint>
#include <vector>

#include "game/player/objects.h"
#include "game/records/player/object_records.h"
#include "tests/player/support/player_fixture.h"

namespace playertest {

inline constexpr uint32_t kTypeBlock = 0x80370000;   // the level's object type block
inline constexpr uint32_t kTypeData = 0x80372000;    // a record's sub-records at + 0x100 * j
inline constexpr uint32_t kObjectMisc = 0x80390000;  // actors, triangles, counters of a test
inline constexpr uint32_t kLightSlot = 0x80391000;   // dyn_light_add's answer

// The math routines' constants of the data image the objects' paths use
// (ones, unit lengths, the 16.16 scales, the trig tables).
void write_object_math_data(tftest::DataImageWriter d);

// The main generator as the game steps it.
class HostRandom {
 public:
  explicit HostRandom(uint32_t state) : m_state(state) {}
  int32_t next();
  uint32_t state() const { return m_state; }

 private:
  uint32_t m_state;
};

// The objects' side of the players' fixture, as a member: set_up (after the
// fixture's SetUp) writes the math data, records the objects' neighbours and
// allocates the pool.
class ObjectBench {
 public:
  explicit ObjectBench(PlayerTest& t) : m_t(t), m_g(t.g) {}
  void set_up();

  // A type record j (in id order: call add_type with ascending ids); its
  // ranges are zero, its params: life 10, chance 100, count 1, list 0.
  uint32_t add_type(int32_t id);
  // Writes the type block of the records added so far and resets the pool with it.
  void build_types();
  static uint32_t params(uint32_t type);
  static uint32_t sub(uint32_t type, uint32_t field_off);  // the sub-record an ObjectType pointer names

  // object_spawn with these arguments (pool and type id filled in).
  int32_t spawn(int32_t id, game::player::SpawnArgs a = {});
  // Live objects of active list i, head first; the draw and free lists.
  std::vector<uint32_t> active(uint32_t i) const;
  std::vector<uint32_t> draw_list() const;
  std::vector<uint32_t> free_list() const;
  uint32_t object_record(uint32_t i) const;  // record i of the pool's array
  uint32_t rand_state() const;
  void set_rand_state(uint32_t s);
  uint64_t clock = 0x0000000100000002ull;  // get_time_recomp's answer

  static constexpr uint32_t pool = game::player::ObjectPool::base;

 private:
  PlayerTest& m_t;
  guest::Guest& m_g;
  std::vector<int32_t> m_ids;
  std::vector<uint32_t> walk(uint32_t list, uint32_t next_off) const;
};

class ObjectTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    objects.set_up();
  }

  ObjectBench objects{*this};
};

}  // namespace playertest
