/*
 * Prepares the guest for weapon tests in two stages. The constructor names the routines that keep
 * their real code, which has to be settled before PlayerTest::SetUp, since recording by handle
 * consults that set. set_up then writes the constants and records the real code reads and puts
 * recording fakes over routines around it. Three of the fakes answer from unknown_types, blocked
 * and forward at the moment of the call, so a test may change these after set_up.
 */
#include "tests/player/support/weapon_fixture.h"

#include "game/actor/sym.h"
#include "game/behaviour/sym.h"
#include "game/kernel/sym.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/player/player.h"
#include "game/records/player/player_data.h"
#include "game/records/player/weapon_data.h"
#include "game/records/player/weapon_table.h"
#include "game/sound/sym.h"
#include "game/world/sym.h"

namespace playertest {

using game::actor::Actor;
using game::player::WeaponRecord;
using guest::Guest;
namespace wd = game::player::weapon_data;

// The assignment replaces the whole set, so addresses put into real earlier are dropped; a part
// that adds its own must do so afterwards.
WeaponBench::WeaponBench(PlayerTest& t) : m_t(t), m_g(t.g) {
  t.real = {sym::player_inventory_reset, sym::player_weapon_cycle, sym::player_aim_update,
            sym::roster_reset,           sym::roster_assign,       sym::roster_all_active};
}

void WeaponBench::set_up() {
  guest::Guest& g = m_g;
  using namespace weapon_values;
  tftest::DataImageWriter d(g);
  d.put(wd::pose_rewind, kPoseRewind);
  d.put(wd::launch_height_factor, kLaunchHeight);
  d.put(wd::shot_scale_after, kShotScaleAfter);
  d.put(wd::spawn_clear_height_factor, kClearHeight);
  d.put(wd::aim_distance, kAimDistance);
  d.put(wd::spring_gain, kSpringGain);
  d.put(wd::spring_damping, kSpringDamping);
  d.put(wd::probe_length, kProbe);
  d.put(wd::cone_factor, kConeFactor);
  d.put(wd::actor_nearest, kActorNear);
  d.put(wd::actor_farthest, kActorFar);
  d.put(wd::player_nearest, kPlayerNear);
  d.put(wd::player_farthest, kPlayerFar);
  d.put(wd::first_marker_factor, kFirstFactor);
  d.put(wd::lock_time, kLockTime);
  d.put(wd::acquiring_height_factor, kAcquireHeight);
  d.put(wd::locked_height_factor, kLockedHeight);
  g.write_f32(wd::next_shot_scale.addr, kNextShotScale);
  // Ammo index -1 stands for no ammunition and the flags default to 3; a test calls set_weapon
  // again for a slot that needs other values. Slot 6 gets item id 700 + 6 = 706.
  for (int32_t s = 0; s < 10; s++) {
    set_weapon(s, -1);
    g.write(game::player::kWeaponItemTable + game::player::WeaponItemEntry::size * static_cast<uint32_t>(s),
            game::player::WeaponItemEntry::item_id, static_cast<int16_t>(kItemIdBase + s));
  }
  // A name is reached through two pointers: the character's record holds at + 8 the address of a
  // word, and that word holds the address of the text. For k = 1 the record gets 0x803A1804, where
  // 0x803A1040 is stored.
  for (uint32_t k = 0; k < 4; k++) {
    const uint32_t word = kCharacterNames + 0x800 + 4 * k;
    g.write_u32(word, name(k));
    g.write_u32(game::player::kCharacterTable + game::player::CharacterEntry::size * k + 8, word);
  }

  struct Row {
    uint32_t addr;
    const char* name;
    int words;
  };
  static const Row kRows[] = {
      {sym::rumble_set_owner_slot, "rumble_set_owner_slot", 2},
      {sym::voice_say_character_line, "voice_say_character_line", 2},
      {sym::voice_say_kind_line, "voice_say_kind_line", 2},
      {sym::voice_comment_on_score, "voice_comment_on_score", 3},
      {sym::player_subactor_init, "player_subactor_init", 2},
      {sym::actor_desc_bit14_0100, "actor_desc_bit14_0100", 1},
      {sym::player_eye_height, "player_eye_height", 1},
  };
  for (const Row& r : kRows) m_t.record(r.addr, r.name, r.words);
  m_t.record(sym::world_spawn_marker_actor, "world_spawn_marker_actor");
  m_t.record(sym::object_spawn, "object_spawn");
  m_t.result["actor_desc_bit14_0100"] = 1;
  // The action runs after the scripted answers are given, so its v0 wins over an entry in result.
  m_t.record(sym::world_type_index, "world_type_index", 2,
             [this](Guest& tg) { tg.set_v0(unknown_types.count(tg.a1()) ? static_cast<uint32_t>(-1) : 0u); });
  m_t.record(sym::actor_line_of_sight, "actor_line_of_sight", 3,
             [this](Guest& tg) { tg.set_v0(blocked.count(tg.a2()) ? 1u : 0u); });
  m_t.record(sym::actor_rotate_vector, "actor_rotate_vector", 5, [this](Guest& tg) {
    for (uint32_t i = 0; i < 3; i++) tg.write_f32(tg.a0() + 4 * i, forward[i]);
  });
  // The orientation: a fixed quaternion (0.5, 0.5, 0.5, 0.5).
  m_t.record(sym::actor_orientation_quat, "actor_orientation_quat", 2, [](Guest& tg) {
    // Four times 0.5 squared is 1, so the quaternion has unit length.
    for (uint32_t i = 0; i < 4; i++) tg.write_f32(tg.a0() + 4 * i, 0.5f);
    tg.set_v0(tg.a0());
  });
}

void WeaponBench::set_weapon(int32_t slot, int16_t ammo_index, uint32_t flags) {
  const uint32_t w = weapon(slot);
  // Clears the full spacing of the records, so a second call for a slot leaves nothing of the
  // first.
  m_g.fill(w, 0, 0x40);
  m_g.write_u32(game::player::WeaponTable::entry(slot), w);
  m_g.write(w, WeaponRecord::type_first_person, static_cast<uint16_t>(50 + slot));
  m_g.write(w, WeaponRecord::marker_image, static_cast<int16_t>(200 + slot));
  m_g.write(w, WeaponRecord::lock_image, static_cast<int16_t>(300 + slot));
  m_g.write(w, WeaponRecord::flags, flags);
  m_g.write(w, WeaponRecord::ammo_index, ammo_index);
  // Slot 3 gets 31, 32 and 33, so a fire type seen in a log tells both its slot and its index.
  for (uint32_t i = 0; i < 3; i++)
    m_g.write(w, WeaponRecord::fire_types[i], static_cast<int16_t>(10 * slot + 1 + static_cast<int32_t>(i)));
}

// The kind passed in goes into the descriptor, while the actor's own kind field is the same for
// all. Keep i below 28: 28 x 872 = 24416 bytes fit into the 24576 between kTargets and
// kTargetDescriptors, and one more actor would overlap the descriptors.
uint32_t WeaponBench::make_actor(uint32_t i, int32_t kind, float x, float y, float z, uint16_t hp) {
  const uint32_t a = target(i), desc = kTargetDescriptors + 16 * i;
  m_g.fill(a, 0, Actor::size);
  m_g.write(a, Actor::kind, game::actor::kRecordActor);
  m_g.write(a, Actor::descriptor, desc);
  m_g.write_s32(desc, kind);
  m_g.write(a, Actor::position[0], x);
  m_g.write(a, Actor::position[1], y);
  m_g.write(a, Actor::position[2], z);
  m_g.write(game::player::controller_of(a), game::actor::ActorStateController::hit_points, hp);
  return a;
}

}  // namespace playertest
