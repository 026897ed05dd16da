// The objects' frame step: the walk of the three active lists with expiry,
// out-of-view removal, the per-object update and the lights, then the trigger
// groups of types 2119 and 2124 on the console clock, and the in-water tests
// (0x002557A0 .. 0x00255D0C, 0x00257454 .. 0x002574E8, 0x00257C4C .. 0x00257EAC).
#include <array>

#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/player/objects.h"
#include "game/player/player_steps.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/collision/mesh.h"
#include "game/records/game_state.h"
#include "game/records/kernel/game_mode_table.h"
#include "game/records/kernel/list.h"
#include "game/records/player/object_records.h"
#include "game/records/player/object_update_data.h"
#include "game/records/render/dyn_lights.h"
#include "game/records/screen/view.h"
#include "game/records/world/world.h"
#include "game/world/sym.h"
#include "lib/guest/numeric.h"

namespace game::player {

using guest::call_guest;
using O = ObjectInstance;
using actor::Actor;
using kernel::ListHeader;
using render::DynLight;
namespace ud = object_update_data;

namespace {

constexpr uint16_t kLight2064 = 2064, kLight2068 = 2068, kProximityTrigger = 2119, kContactTrigger = 2124;
constexpr int32_t kProximityChild = 2121;
constexpr uint32_t kAreaNoLiquid = 0x1000000;  // AreaRecord::area_flags
constexpr uint32_t kGroupBytes = 4 * ObjectPool::kRecords;

bool keeps_own_light(uint16_t id) { return id == kLight2064 || id == kLight2068; }

float dist2(const Guest& g, uint32_t a, uint32_t b) {
  const float dx = g.f32(a) - g.f32(b), dy = g.f32(a + 4) - g.f32(b + 4), dz = g.f32(a + 8) - g.f32(b + 8);
  return dx * dx + dy * dy + dz * dz;
}

uint32_t first_player(const Guest& g) { return kernel::state::first_player_in_play.get(g); }

bool in_view_rect(const Guest& g, uint32_t object) {
  const uint32_t r = screen::kWorldActiveArea;
  const float x = g.read(object, O::pos[0]), z = g.read(object, O::pos[2]);
  return g.f32(r) <= x && x <= g.f32(r + 8) && g.f32(r + 4) <= z && z <= g.f32(r + 12);
}

uint32_t list_class(const Guest& g, uint32_t object) {
  return g.read(g.read(g.read(object, O::type), ObjectType::params), ObjectSpawnParams::list);
}

// The liquid area under the object's floor, or 0 with *no_area for a floor
// with the liquid bit but no area record.
uint32_t liquid_area(Guest& g, uint32_t object, bool* no_area) {
  *no_area = false;
  const uint32_t floor = g.read(object, O::floor);
  if ((g.read(floor, collision::CollisionTriangle::flags) & collision::kTriLiquid) == 0) return 0;
  const uint32_t area = call_guest<uint32_t>(g, sym::world_area_record, world::World::base, floor);
  *no_area = area == 0;
  return area;
}

void proximity_steps(Guest& g, uint32_t objects, int32_t count, float factor, float max_age) {
  const uint64_t now = console_clock(g);
  for (int32_t i = 0; i < count; i++) {
    const uint32_t o = g.u32(objects + 4u * static_cast<uint32_t>(i));
    if (g.read(o, O::triggered) != 0) continue;
    const float t = clock_elapsed_us(now, g.read(o, O::stamp)) * factor;
    if (t <= max_age)
      object_proximity_trigger(g, guest::unread, o);
    else
      g.write(o, O::life, static_cast<int16_t>(1));
  }
}

void contact_players_steps(Guest& g, uint32_t object, float reach2) {
  const uint32_t source = g.read(object, O::source);
  for (uint32_t p = first_player(g); p != 0; p = g.read(p, Player::list_next)) {
    if (p == source || g.read(p, Player::hit_points) <= 0) continue;
    if (!(dist2(g, p + Actor::position.off, object + O::pos.off) <= reach2)) continue;
    g.write(object, O::triggered, 1u);
    g.write(object, O::stamp, console_clock(g));
    call_guest(g, sym::player_enter_reaction_state, p);
  }
}

void contact_spread_steps(Guest& g, uint32_t object, uint32_t objects, int32_t count, float reach2) {
  for (int32_t i = 0; i < count; i++) {
    const uint32_t f = g.u32(objects + 4u * static_cast<uint32_t>(i));
    if (g.read(f, O::triggered) != 0) continue;
    if (!(dist2(g, f + O::pos.off, object + O::pos.off) <= reach2)) continue;
    g.write(f, O::triggered, 1u);
    g.write(f, O::stamp, console_clock(g));
  }
}

// Records handled in one walk, by pool index.
class Handled {
 public:
  explicit Handled(uint32_t array) : m_array(array) {}
  bool test(uint32_t o) const { return index(o) < m_bits.size() && m_bits[index(o)]; }
  void set(uint32_t o) {
    if (index(o) < m_bits.size()) m_bits[index(o)] = true;
  }

 private:
  uint32_t index(uint32_t o) const { return (o - m_array) / O::size; }
  uint32_t m_array;
  std::array<bool, ObjectPool::kRecords> m_bits{};
};

// Step 3.3 to 3.6 for one object; false when the walk is to skip its grouping.
bool walk_step(Guest& g, uint32_t pool, uint32_t object, uint32_t list) {
  const uint32_t flags = g.read(object, O::flags);
  const int16_t life = g.read(object, O::life);
  const bool lives = static_cast<float>(life) > g.read(object, O::age) && life != 1 && (flags & kObjectTaken) == 0;
  if (lives && (in_view_rect(g, object) || (flags & kObjectBoundToActor))) {
    object_update(g, object, list);
    if (const uint32_t light = g.read(object, O::light); light != 0) {
      if (!keeps_own_light(g.read(object, O::type_id))) g.write(light, DynLight::on, static_cast<int16_t>(1));
      g.write(light, DynLight::x, static_cast<int16_t>(guest::f32_to_s32(g.read(object, O::pos[0]))));
      g.write(light, DynLight::y, static_cast<int16_t>(guest::f32_to_s32(g.read(object, O::pos[1]))));
      g.write(light, DynLight::z, static_cast<int16_t>(guest::f32_to_s32(g.read(object, O::pos[2]))));
      g.write(light, DynLight::scale, ud::light_radius_per_alpha.get(g) * g.read(object, O::draw_alpha));
    }
    g.write(object, O::age, g.read(object, O::age) + frame_step(g));
    return true;
  }
  if (!lives) object_event_expire(g, object);
  if ((g.read(object, O::flags) & kObjectLive) == 0) return false;
  object_free(g, pool, object, list);
  return true;
}

}  // namespace

/// 0x002557A0 object_proximity_trigger: a0 pool (not read), a1 a type-2119
/// object; the first living creature or player in reach sets it off.
void object_proximity_trigger(Guest& g, guest::Unread, uint32_t object) {
  using world::World;
  const uint32_t pos = object + O::pos.off;
  bool hit = false;
  const int32_t n = g.read(World::base, World::creature_count);
  for (int32_t i = 0; i < n && !hit; i++) {
    const uint32_t c = g.read(World::base, World::creatures[static_cast<uint32_t>(i)]);
    hit = g.read(controller_of(c), actor::ActorStateController::hit_points) != 0 && g.read(object, O::triggered) == 0 &&
          dist2(g, c + Actor::position.off, pos) <= ud::proximity_creature_reach2.get(g);
  }
  for (uint32_t p = first_player(g); p != 0 && !hit; p = g.read(p, Player::list_next))
    hit = g.read(p, Player::hit_points) > 0 &&
          dist2(g, p + Actor::position.off, pos) <= ud::proximity_player_reach2.get(g);
  if (!hit) return;
  object_spawn_child(g, object, kProximityChild, kModeViewA, 0);
  g.write(object, O::triggered, 1u);
  g.write(object, O::life, static_cast<int16_t>(1));
}
GUEST_ROUTINE(object_proximity_trigger);

/// 0x0025591C objects_contact_update: a0 pool (not read), a1 the type-2124
/// objects, a2 their count. Triggered ones spread to their untriggered
/// neighbours while their time lasts; untriggered ones wait for players.
void objects_contact_update(Guest& g, guest::Unread, uint32_t objects, int32_t count) {
  const uint64_t now = console_clock(g);
  const float reach2 = ud::contact_reach2.get(g);
  for (int32_t i = 0; i < count; i++) {
    const uint32_t o = g.u32(objects + 4u * static_cast<uint32_t>(i));
    const float t = clock_elapsed_us(now, g.read(o, O::stamp)) * ud::contact_clock_factor.get(g);
    if (g.read(o, O::triggered) != 0) {
      if (t <= g.read(o, O::trigger_time))
        contact_spread_steps(g, o, objects, count, reach2);
      else
        g.write(o, O::life, static_cast<int16_t>(1));
    } else if (t <= ud::contact_max_age.get(g)) {
      contact_players_steps(g, o, reach2);
    } else {
      g.write(o, O::life, static_cast<int16_t>(1));
    }
  }
}
GUEST_ROUTINE(objects_contact_update);

/// 0x00255D0C objects_update: a0 pool. Once per frame after the render; the
/// walk runs with frame_step scaled by the object time scale.
void objects_update(Guest& g, uint32_t pool) {
  if (kernel::state::paused.get(g) != 0) {
    for (uint32_t i = 0; i < ObjectPool::kActiveLists; i++)
      for (uint32_t o = g.read(pool + ObjectPool::active_list(i), ListHeader::head); o != 0;
           o = g.read(o, O::link_next))
        g.write(o, O::flags, g.read(o, O::flags) & ~kObjectTransformed);
    return;
  }
  const float saved = frame_step(g);
  set_frame_step(g, saved * kernel::mode_words::mode_scales[1].get(g));
  guest::GuestFrame frame(g, 2 * kGroupBytes);
  const uint32_t proximity = frame.addr(), contact = frame.addr(kGroupBytes);
  int32_t n_proximity = 0, n_contact = 0;
  Handled handled(g.read(pool, ObjectPool::array));

  for (uint32_t i = 0; i < ObjectPool::kActiveLists; i++) {
    const uint32_t list = pool + ObjectPool::active_list(i);
    for (uint32_t o = g.read(list, ListHeader::head); o != 0;) {
      const uint32_t next = g.read(o, O::link_next);
      if (handled.test(o)) {
        o = next;
        continue;
      }
      handled.set(o);
      g.write(o, O::flags, g.read(o, O::flags) & ~kObjectTransformed);
      if (const uint32_t light = g.read(o, O::light); light != 0 && !keeps_own_light(g.read(o, O::type_id)))
        g.write(light, DynLight::on, static_cast<int16_t>(0));
      if (walk_step(g, pool, o, list) && (g.read(o, O::flags) & kObjectLive)) {
        const uint16_t id = g.read(o, O::type_id);
        if (id == kContactTrigger && n_contact < static_cast<int32_t>(ObjectPool::kRecords))
          g.write_u32(contact + 4u * static_cast<uint32_t>(n_contact++), o);
        else if (id == kProximityTrigger && g.read(o, O::triggered) == 0 &&
                 n_proximity < static_cast<int32_t>(ObjectPool::kRecords))
          g.write_u32(proximity + 4u * static_cast<uint32_t>(n_proximity++), o);
      }
      // deviation: the game follows the link read before the update even when
      // the update, its handlers or their spawns freed or recycled that
      // record, and so walks on down the free list or another active list,
      // updating dead records. The walk of this list ends there instead.
      if (next != 0 && ((g.read(next, O::flags) & kObjectLive) == 0 || list_class(g, next) != i)) break;
      o = next;
    }
  }
  if (n_proximity != 0)
    proximity_steps(g, proximity, n_proximity, ud::proximity_clock_factor.get(g), ud::proximity_max_age.get(g));
  if (n_contact != 0) objects_contact_update(g, guest::unread, contact, n_contact);
  set_frame_step(g, saved);
}
GUEST_ROUTINE(objects_update);

/// 0x00257454 object_in_water: a0 object; 1 when its floor's liquid lies
/// above it (no floor or no area: the in-water bit).
uint32_t object_in_water(Guest& g, uint32_t object) {
  const uint32_t flag = (g.read(object, O::flags) & kObjectInWater) ? 1u : 0u;
  if (g.read(object, O::floor) == 0) return flag;
  bool no_area = false;
  const uint32_t area = liquid_area(g, object, &no_area);
  if (no_area) return flag;
  if (area == 0 || (g.read(area, collision::AreaRecord::area_flags) & kAreaNoLiquid)) return 0;
  return g.read(area, collision::AreaRecord::liquid_level) > g.read(object, O::pos[1]) ? 1u : 0u;
}
GUEST_ROUTINE(object_in_water);

/// 0x002574E8 object_in_flagged_water: a0 object; 1 only in an area flagged
/// 0x1000000 whose level is at or above it.
uint32_t object_in_flagged_water(Guest& g, uint32_t object) {
  if (g.read(object, O::floor) == 0) return 0;
  bool no_area = false;
  const uint32_t area = liquid_area(g, object, &no_area);
  if (area == 0 || (g.read(area, collision::AreaRecord::area_flags) & kAreaNoLiquid) == 0) return 0;
  return g.read(area, collision::AreaRecord::liquid_level) >= g.read(object, O::pos[1]) ? 1u : 0u;
}
GUEST_ROUTINE(object_in_flagged_water);

/// 0x00257C4C objects_proximity_update: a0 pool, a1 the type-2119 objects,
/// a2 their count; the frame update's 2119 step with its own constants.
void objects_proximity_update(Guest& g, guest::Unread, uint32_t objects, int32_t count) {
  proximity_steps(g, objects, count, ud::proximity_routine_clock_factor.get(g), ud::proximity_routine_max_age.get(g));
}
GUEST_ROUTINE(objects_proximity_update);

/// 0x00257DE4 object_contact_players: a0 not read, a1 a type-2124 object;
/// every other living player in reach enters its reaction state.
void object_contact_players(Guest& g, guest::Unread, uint32_t object) {
  contact_players_steps(g, object, ud::contact_players_reach2.get(g));
}
GUEST_ROUTINE(object_contact_players);

/// 0x00257EAC object_contact_spread: a0 not read, a1 a triggered type-2124
/// object, a2 / a3 the group; its untriggered neighbours in reach trigger.
void object_contact_spread(Guest& g, guest::Unread, uint32_t object, uint32_t objects, int32_t count) {
  contact_spread_steps(g, object, objects, count, ud::contact_spread_reach2.get(g));
}
GUEST_ROUTINE(object_contact_spread);

}  // namespace game::player
