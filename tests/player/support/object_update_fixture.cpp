/*
 * Prepares guest memory for tests of the per-frame object code: chosen values for constants,
 * recorders for more neighbours, and a fixed set of types with empty event tables. set_up needs
 * ObjectBench::set_up to have run, because it adds its types to that bench's table and resets the
 * pool with them. Tests then change single events with set_event and place objects, creatures or
 * player bodies directly, without going through spawn. The sweep is scripted: its recorder clears
 * the result record and lets on_sweep fill it in.
 */
#include "tests/player/support/object_update_fixture.h"

#include "game/actor/sym.h"
#include "game/behaviour/sym.h"
#include "game/collision/collision_records.h"
#include "game/collision/sym.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/kernel/game_mode_table.h"
#include "game/records/player/object_update_data.h"
#include "game/world/sym.h"

namespace playertest {

using game::player::ObjectInstance;
using guest::Guest;
namespace ud = game::player::object_update_data;
using O = ObjectInstance;

void UpdateBench::set_up() {
  guest::Guest& g = m_g;
  using namespace update_values;
  tftest::DataImageWriter d(g);
  d.put(game::kernel::mode_words::mode_scales[1], kTimeScale);
  d.put(ud::sweep_speed2, kSweepSpeed2);
  d.put(ud::light_radius_per_alpha, kLightPerAlpha);
  d.put(ud::stick_life_factor, kStickLife);
  d.put(ud::light_on_2064, kLightOn2064);
  d.put(ud::light_on_2068, kLightOn2068);
  d.put(ud::pickup_reach, kPickupReach);
  d.put(ud::frame_pos_factor, 1.0f);
  d.put(ud::additive_size_factor, 1.0f);
  // The four limits share one value, so a result cannot show which of them was read.
  for (auto l : {ud::additive_limit_xy, ud::additive_limit_z, ud::proportional_limit_xy, ud::proportional_limit_z})
    d.put(l, kLimit);
  // The other lives of the drop tables are 50, 51, 52 and 53 and their gravities -1.5, -2.5 and
  // -3.5, so the number found in an object tells which table it came from.
  d.put(ud::drop_release.life_2124, kReleaseLife2124);
  d.put(ud::drop_release.angle_2124, kReleaseAngle2124);
  d.put(ud::drop_release.life_other, kReleaseLife);
  d.put(ud::drop_release.gravity, kReleaseGravity);
  d.put(ud::drop_kind0.life_other, 51.0f);
  d.put(ud::drop_non_actor.life_other, 52.0f);
  d.put(ud::drop_kind0.gravity, -2.5f);
  d.put(ud::drop_routine.life_2124, kDropRoutineLife2124);
  d.put(ud::drop_routine.angle_2124, kDropRoutineAngle);
  d.put(ud::drop_routine.life_other, kDropRoutineLife);
  d.put(ud::drop_routine.gravity, kDropRoutineGravity);
  d.put(ud::eye_band_factor, 0.5f);
  d.put(ud::view_cone_factor, 0.5f);
  // With this factor a clock difference of 2,000,000 becomes 2.0, and a maximum age of 10 matches
  // a difference of 10,000,000.
  for (auto k : {ud::proximity_clock_factor, ud::contact_clock_factor, ud::proximity_routine_clock_factor,
                 ud::flight_clock_factor, ud::sound_clock_factor})
    d.put(k, kUsToSeconds);
  d.put(ud::proximity_max_age, kProximityMaxAge);
  d.put(ud::proximity_routine_max_age, kProximityMaxAge);
  d.put(ud::proximity_creature_reach2, kCreatureReach2);
  d.put(ud::proximity_player_reach2, kPlayerReach2);
  d.put(ud::contact_reach2, kContactReach2);
  d.put(ud::contact_players_reach2, kContactReach2);
  d.put(ud::contact_spread_reach2, kContactReach2);
  d.put(ud::contact_max_age, kContactMaxAge);
  d.put(ud::sway_full_strength, 1.0f);
  d.put(ud::sway_up_1, 1.0f);
  d.put(ud::sway_up_2, 1.0f);
  d.put(ud::flight_progress_rate, 1.0f);
  d.put(ud::flight_progress_max, kProgressMax);
  d.put(ud::approach_distance, kApproach);
  d.put(ud::sound_period, kSoundPeriod);

  struct Row {
    uint32_t addr;
    const char* name;
    int words;
  };
  static const Row kRows[] = {
      {sym::msg_broadcast, "msg_broadcast", 9},
      {sym::actor_type_class, "actor_type_class", 1},
      {sym::tri_surface_kind, "tri_surface_kind", 1},
      {sym::tri_slope_surface_kind, "tri_slope_surface_kind", 1},
      {sym::tri_is_steep, "tri_is_steep", 1},
      {sym::actor_collision_radius, "actor_collision_radius", 1},
      {sym::actor_desc_bit14_0100, "actor_desc_bit14_0100", 1},
      {sym::actor_hit_react, "actor_hit_react", 10},
      {sym::actor_resize_effect_start, "actor_resize_effect_start", 1},
      {sym::actor_transform_effect_start, "actor_transform_effect_start", 2},
      {sym::actor_status4_effect_spawn, "actor_status4_effect_spawn", 4},
      {sym::world_area_record, "world_area_record", 2},
      {sym::player_has_link, "player_has_link", 1},
      {sym::player_eye_height, "player_eye_height", 1},
      {sym::player_enter_reaction_state, "player_enter_reaction_state", 1},
  };
  for (const Row& r : kRows) m_t.record(r.addr, r.name, r.words);
  m_t.record(sym::player_view_overlay_trigger, "player_view_overlay_trigger");
  // Recorded again after PlayerTest's own collide_move. Unlike that one, it writes neither a
  // position nor a floor into the moving body, so a test that needs them must write them in
  // on_sweep.
  m_t.record(sym::collide_move, "collide_move", 5, [this](Guest& tg) {
    using game::collision::CollisionResult;
    const uint32_t r = tg.u32(game::collision::kResultPointer.addr);
    tg.fill(r, 0, CollisionResult::size);
    // Has to follow the fill, which would leave the index at 0.
    tg.write(r, CollisionResult::part_index, -1);
    // Runs after the clearing so that what the hook writes survives, and before the answer, so the
    // hook may also change sweep_passes.
    if (on_sweep) on_sweep(tg, r);
    tg.set_v0(sweep_passes);
  });

  m_types.clear();
  // kTypeIds is in ascending order, as add_type requires; a new id has to be inserted in its
  // place, not appended.
  for (int32_t id : kTypeIds) m_types[id] = m_objects.add_type(id);
  m_objects.build_types();
  uint32_t j = 0;
  for (int32_t id : kTypeIds) {
    const uint32_t e = kEventTables + 0x100u * j++;
    // An event table holds 14 entries: 14 pairs of words fill 0x00 to 0x6F, then three arrays of
    // 14 halfwords start at 0x70, 0x8C and 0xA8 and end at 0xC4. Zero words and 0xFFFF halfwords
    // make an entry that does nothing.
    g.fill(e, 0, 0x70);
    g.fill(e + 0x70, 0xFF, 0x54);
    g.write(type(id), game::player::ObjectType::events, e);
  }
}

uint32_t UpdateBench::events(int32_t id) const { return m_g.read(type(id), game::player::ObjectType::events); }

// Entry e is spread over four places: for e = 3 the halfwords go to 0x76, 0x92 and 0xAE and the
// words to 0x18 and 0x1C. e must be below 14, because child 14 would land on message 0.
void UpdateBench::set_event(int32_t id, uint32_t e, uint16_t child, uint16_t message, uint16_t sound, uint32_t w0,
                            uint32_t w1) {
  const uint32_t t = events(id);
  m_g.write_u16(t + 0x70 + 2 * e, child);
  m_g.write_u16(t + 0x8C + 2 * e, message);
  m_g.write_u16(t + 0xA8 + 2 * e, sound);
  m_g.write_u32(t + 8 * e, w0);
  m_g.write_u32(t + 8 * e + 4, w1);
}

uint32_t UpdateBench::make(int32_t id, float x, float y, float z) {
  using namespace game::player;
  const uint32_t t = type(id);
  const uint32_t o = object_alloc(m_g, ObjectBench::pool, m_g.read(m_objects.params(t), ObjectSpawnParams::list));
  // Clears from pos up to link_prev and stops there, since object_alloc has just linked the object
  // into its list and clearing the links would break it.
  m_g.fill(o + O::pos.off, 0, O::link_prev.off - O::pos.off);
  m_g.write(o, O::desc, kObjectNullDesc);
  m_g.write(o, O::type_id, static_cast<uint16_t>(id));
  m_g.write(o, O::type, t);
  m_g.write(o, O::flags, kObjectLive);
  m_g.write(o, O::pos[0], x), m_g.write(o, O::pos[1], y), m_g.write(o, O::pos[2], z);
  m_g.write(o, O::life, static_cast<int16_t>(100));
  m_g.write(o, O::frame_rate, 1.0f);
  for (uint32_t i = 0; i < 3; i++) m_g.write(o, O::size_xyz[i], 1.0f), m_g.write(o, O::size_rate[i], 1.0f);
  m_g.write(o, O::dir[2], 1.0f);
  m_g.write(o, O::mode, kModeFree);
  m_g.write(o, O::node, static_cast<int8_t>(-1));
  // Inserted last, when the object's fields already hold their final values.
  object_draw_list_insert(m_g, ObjectBench::pool, o);
  return o;
}

uint32_t UpdateBench::creature(uint32_t i, float x, float y, float z, int32_t desc_kind) {
  using game::actor::Actor;
  const uint32_t a = PlayerTest::touched_actor(i);
  // Each creature gets a descriptor of its own, 0x40 bytes apart (creature 2 has 0x8039F080), so
  // one desc_kind does not change another's. Only the kind is written there, while the actor
  // itself is cleared in full.
  const uint32_t desc = kUpdateMisc + 0x3000 + 0x40 * i;
  m_g.fill(a, 0, Actor::size);
  m_g.write(a, Actor::kind, game::actor::kRecordActor);
  m_g.write(a, Actor::position[0], x), m_g.write(a, Actor::position[1], y), m_g.write(a, Actor::position[2], z);
  m_g.write(a, Actor::descriptor, desc);
  m_g.write(desc, game::actor::ActorDescriptor::kind, desc_kind);
  m_g.write(a + Actor::controller, game::actor::ActorStateController::hit_points, static_cast<uint16_t>(100));
  return a;
}

// The owner word is the body's own address, because a Player record begins with its actor. The
// flags word is replaced, not merged, so flags set earlier are lost.
uint32_t UpdateBench::player_body(uint32_t i) {
  using game::actor::Actor;
  const uint32_t body = PlayerTest::player(i);
  m_g.write(body, Actor::kind, game::actor::kRecordActor);
  m_g.write(body, Actor::flags, game::actor::kActorPlayerBody);
  m_g.write(body + Actor::controller, game::actor::ActorStateController::owner, body);
  return body;
}

}  // namespace playertest
