// The per-object update: letting go of a target, the dropped fall and the
// players' pickup, growth and spin, the motion step, the sweep against the
// level and the actors with the per-type reactions and the contact handlers
// (0x0024F470), the drop and stick steps it shares (0x00257024, 0x002578C4),
// and this frame's matrix (0x0025762C).
#include <cmath>

#include "game/actor/sym.h"
#include "game/behaviour/sym.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/player/objects.h"
#include "game/player/player_steps.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/collision/collision_records.h"
#include "game/records/game_state.h"
#include "game/records/kernel/game_mode_table.h"
#include "game/records/player/object_data.h"
#include "game/records/player/object_records.h"
#include "game/records/player/object_update_data.h"
#include "game/records/render/dyn_lights.h"
#include "lib/guest/numeric.h"

namespace game::player {

using guest::call_guest;
using O = ObjectInstance;
using CR = collision::CollisionResult;
using actor::Actor;
namespace ud = object_update_data;
namespace od = object_data;

namespace {

// The reactions read the collision record at this fixed address, while object_update stores the
// velocity through kResultPointer. The two agree as long as that pointer holds this address.
constexpr uint32_t kResult = collision::kHomeResult;
// A part_index of -1 means the hit names no node. react then skips the node matrix and the
// per-type effects and goes straight to face_away_from_contact.
constexpr int32_t kNoNode = -1;
constexpr uint16_t kStickyBlade = 104, kStickyDart = 107, kSticky2072 = 2072, kBumper = 105;
constexpr uint16_t kResizer = 108, kTransformer = 109, kStunner = 111, kReturnFlight = 112;
constexpr uint16_t kLight2064 = 2064, kLight2068 = 2068, kContactTrigger = 2124;
constexpr uint16_t kTargetCreature = 1012;  // a kind-12 creature that reacts to hits
constexpr int16_t kDartDropLife = 16;
constexpr uint32_t kMoverNoGround = collision::kMoverNoGround;
constexpr uint32_t kShieldAll = 0x1;  // GameOptions option_word0: every player counts as shielded

uint32_t type_flags(const Guest& g, uint32_t object) { return g.read(g.read(object, O::type), ObjectType::flags); }
void set_flags(Guest& g, uint32_t object, uint32_t bits) { g.write(object, O::flags, g.read(object, O::flags) | bits); }
// Lives are stored in 16 bits, so a product of 32768 or more wraps negative: 40000 becomes -25536.
int16_t trunc16(float v) { return static_cast<int16_t>(guest::f32_to_s32(v)); }
bool is_player_actor(const Guest& g, uint32_t a) { return (g.read(a, Actor::flags) & actor::kActorPlayer) != 0; }
// The owner field is read without a check, so the caller must first know from is_player_actor that
// the actor is a player.
uint32_t player_of(const Guest& g, uint32_t a) {
  return g.u32(a + actor::actor_offset(actor::ActorStateController::owner));
}

// Shared by sticking_step, react and object_drop, which differ in the constants they pass and in
// the record whose floor the object takes. The object keeps its position and starts its fall at
// rest.
void drop_steps(Guest& g, uint32_t object, bool expire, uint32_t floor_source, const ud::DropConstants& k) {
  // Sticking and dropped exclude each other here: the object ends with the first bit clear and the
  // second set, whatever it had before.
  g.write(object, O::flags, (g.read(object, O::flags) & ~(kObjectSticks | kObjectDropped)) | kObjectDropped);
  // The life chosen below counts from the drop, so the age gathered in flight or while stuck has
  // to go.
  g.write(object, O::age, 0.0f);
  const uint16_t id = g.read(object, O::type_id);
  if (id == kContactTrigger) {
    g.write(object, O::life, trunc16(g.read(object, O::frame_rate) * k.life_2124.get(g)));
    g.write(object, O::angle[0], k.angle_2124.get(g));
    g.write(object, O::mode, kModeFloor);
  } else if (id == kStickyDart) {
    // This life is a fixed 16, unlike the other two branches, which scale theirs by the object's
    // frame rate.
    g.write(object, O::life, kDartDropLife);
    g.write(object, O::mode, kModeFree);
  } else {
    g.write(object, O::life, trunc16(g.read(object, O::frame_rate) * k.life_other.get(g)));
    g.write(object, O::mode, kModeFree);
  }
  // Just the vertical part of the direction is cleared, so the horizontal heading survives the
  // drop while the velocity goes to zero on all three axes.
  g.write(object, O::dir[1], 0.0f);
  for (uint32_t i = 0; i < 3; i++) g.write(object, O::vel[i], 0.0f);
  const uint32_t floor = g.read(floor_source, Actor::floor);
  g.write(object, O::floor, floor);
  g.write(object, O::mover_flags, g.read(object, O::mover_flags) & ~kMoverNoGround);
  const float h =
      call_guest<float>(g, sym::surface_height, floor, g.read(object, O::pos[0]), g.read(object, O::pos[2]));
  // Gravity is given at or above the surface of the new floor. With a surface height of 3, an
  // object at 5 or at 3 falls, while one at 2 gets zero gravity and is not pulled further down.
  g.write(object, O::mover_gravity, g.read(object, O::pos[1]) >= h ? k.gravity.get(g) : 0.0f);
  // This must stay after the type's branch, because it overrides the life written there.
  if (expire) g.write(object, O::life, static_cast<int16_t>(1));
}

// The light of 2064 / 2068 shines while the target's effect is young or about
// to end; the effect's end lets the object expire.
bool effect_light(Guest& g, uint32_t object, uint32_t t, bool gone, uint32_t desc_bit, float k, Field<float> time,
                  Field<float> duration, uint32_t effect) {
  // A target that is not an actor record, or whose descriptor test fails, leaves the light as it
  // is, and the result then rests on gone alone.
  if (g.read(t, Actor::kind) != actor::kRecordActor || call_guest<uint32_t>(g, desc_bit, t) == 0) return gone;
  if (const uint32_t light = g.read(object, O::light); light != 0) {
    // With k 10 and a duration of 100, the light is on at time 5, off at 50 and on again at 95,
    // when 5 remain.
    const bool on = k > g.read(t, time) || k > g.read(t, duration) - g.read(t, time);
    g.write(light, render::DynLight::on, static_cast<int16_t>(on ? 1 : 0));
  }
  // The target's effect bit going clear makes the object expire even though the target itself is
  // still in play.
  return (g.read(t, Actor::effects) & effect) == 0 || gone;
}

// Step 2: a sticking object holds its life and lets go by its type's rule.
void sticking_step(Guest& g, uint32_t object) {
  // object_update has already returned for a sticking object without a target, so t is not 0 here.
  const uint32_t t = g.read(object, O::target);
  const uint16_t id = g.read(object, O::type_id);
  // The types that break out keep ageing, because the second switch reads late for exactly these.
  // The rest restart their age and renew their life each frame, so they do not run out while
  // attached.
  switch (id) {
    case kStickyBlade:
    case kStickyDart:
    case 2050:
    case 2056:
    case kSticky2072:
    case 2095: break;
    default:
      g.write(object, O::age, 0.0f);
      g.write(object, O::life, trunc16(g.read(object, O::frame_rate) * ud::stick_life_factor.get(g)));
  }
  // A player counts as gone at 0 hit points, any other target once its controller is marked out of
  // play.
  const bool gone = is_player_actor(g, t) ? g.read(controller_of(t), actor::ActorStateController::hit_points) == 0
                                          : (controller_flags(g, t) & actor::kControllerOutOfPlay) != 0;
  // The field is cleared but t keeps the address, since drop_steps still takes the floor from that
  // record.
  if (gone) g.write(object, O::target, 0u);
  // Letting go starts before the life is over: with a life of 60, late becomes true once the age
  // passes 52. A life below 8 makes it true at age 0.
  const bool late = g.read(object, O::age) > static_cast<float>(g.read(object, O::life) - 8);
  bool release = false, expire = false;
  // A released object gets the full drop life of its type, while an expiring one is dropped with a
  // life of 1. Types under default do neither: if their target is gone they stay flagged as
  // sticking with target 0.
  switch (id) {
    case 2050:
    case 2056:
    case 2095: expire = late || gone; break;
    case kStickyBlade:
    case kStickyDart:
    case kSticky2072: release = late || gone; break;
    case kLight2064:
      expire = effect_light(g, object, t, gone, sym::actor_desc_bit14_0080, ud::light_on_2064.get(g),
                            Actor::resize_time, Actor::resize_duration, actor::kEffectResize);
      break;
    case kLight2068:
      expire = effect_light(g, object, t, gone, sym::actor_desc_bit14_0200, ud::light_on_2068.get(g),
                            Actor::transform_time, Actor::transform_duration, actor::kEffectTransform);
      break;
    case kReturnFlight: expire = gone; break;
    default: break;
  }
  if (release || expire) drop_steps(g, object, expire, t, ud::drop_release);
}

// Step 3's pickup: players in list order, each trying the table in order.
bool offered_to_players(Guest& g, uint32_t object) {
  for (uint32_t p = kernel::state::first_player_in_play.get(g); p != 0; p = g.read(p, Player::list_next)) {
    // Players without hit points cannot collect anything, but the walk goes on to the next one.
    if (g.read(p, Player::hit_points) == 0) continue;
    const float reach = call_guest<float>(g, sym::actor_collision_radius, p) + ud::pickup_reach.get(g);
    // The test is strict: with a radius of 20 and a pickup reach of 10, an object at distance 29
    // is offered and one at exactly 30 is not.
    if (!(reach > call_guest<float>(g, sym::vec3_distance, p + Actor::position.off, object + O::pos.off))) continue;
    // The first accepted offer ends the search, and the true result makes object_update stop work
    // on this object.
    if (object_offer_pickup(g, object, p)) return true;
  }
  return false;
}

// Step 4.3; false when a proportional size fell below 0.
bool grow(Guest& g, uint32_t object) {
  const float step = frame_step(g);
  float s[3], r[3];
  for (uint32_t i = 0; i < 3; i++) s[i] = g.read(object, O::size_xyz[i]), r[i] = g.read(object, O::size_rate[i]);
  if (type_flags(g, object) & kTypeAdditiveSize) {
    // The extra factor applies to x and y, while z grows by its rate times the plain frame step.
    const float k = ud::additive_size_factor.get(g) * step;
    s[0] = s[0] + r[0] * k;
    s[1] = s[1] + r[1] * k;
    s[2] = s[2] + r[2] * step;
    const float lxy = ud::additive_limit_xy.get(g), lz = ud::additive_limit_z.get(g);
    // Sizes are capped from above only. This branch returns true whatever the result, so a
    // negative additive size does not end the object.
    s[0] = std::min(s[0], lxy), s[1] = std::min(s[1], lxy), s[2] = std::min(s[2], lz);
    for (uint32_t i = 0; i < 3; i++) g.write(object, O::size_xyz[i], s[i]);
    return true;
  }
  const float limit[3] = {ud::proportional_limit_xy.get(g), ud::proportional_limit_xy.get(g),
                          ud::proportional_limit_z.get(g)};
  for (uint32_t i = 0; i < 3; i++) {
    // Each axis moves by the fraction step towards size times rate, capped by the limit. Size 10,
    // rate 1.5, limit 12 and step 0.5 give a goal of 12 and a new size of 11.
    s[i] = s[i] + (std::min(s[i] * r[i], limit[i]) - s[i]) * step;
    g.write(object, O::size_xyz[i], s[i]);
  }
  // The sizes are already stored when this is tested. With a step of at most 1, a positive size
  // falls below 0 when its rate is negative; a larger step can also overshoot, as size 10 at rate
  // 0 and step 1.5 gives -5.
  return !(s[0] < 0.0f || s[1] < 0.0f || s[2] < 0.0f);
}

// Tells whether the object needs a sweep this frame. A false result ends object_update before both
// the collision and the trail.
bool sweeps(const Guest& g, uint32_t object) {
  const float grav = g.read(object, O::mover_gravity);
  // Gravity alone is enough for a sweep, except for a negative pull at a height of exactly 0,
  // where the speed below decides.
  if (grav != 0.0f && (g.read(object, O::pos[1]) != 0.0f || grav >= 0.0f)) return true;
  const float vx = g.read(object, O::vel[0]), vy = g.read(object, O::vel[1]), vz = g.read(object, O::vel[2]);
  // The threshold is compared with the squared speed, which saves a root: a velocity of (3, 4, 0)
  // counts as 25.
  return vx * vx + vy * vy + vz * vz >= ud::sweep_speed2.get(g);
}

// The contacts are left in the collision record for the code that follows. The returned value
// merely tells object_update whether to call react.
uint32_t collide(Guest& g, uint32_t object) {
  return call_guest<uint32_t>(g, sym::collide_move, object, g.read(object, O::pos[0]), g.read(object, O::pos[1]),
                              g.read(object, O::pos[2]), object + O::mover);
}

// What step 7 leaves for the handlers.
struct Hit {
  bool bump = false;   // type 105 met something: the keep-mode bump handler
  bool stuck = false;  // step 7.6 ran: the velocity becomes `local_dir` after the handlers
  bool ended = false;  // the update ends here
};

// Step 7.6 on the record hit and the node matrix m; local_dir receives L.
void stick(Guest& g, uint32_t object, uint32_t m, uint32_t local_dir) {
  // This reads the contact point and velocity from the record, so any change to them must be made
  // before stick is called.
  object_attach_to_hit(g, object, m, object + O::attach_point.off, local_dir);
  g.write(object, O::age, 0.0f);
  // A frame rate of 30 gives a life of 60. Types 104, 107 and 2072 live on this value while
  // attached, since sticking_step does not renew it for them.
  g.write(object, O::life, trunc16(2.0f * g.read(object, O::frame_rate)));
  object_detach(g, object);
}

// Step 7.5.
void face_away_from_contact(Guest& g, uint32_t object, uint32_t r) {
  // One contact is chosen, in the order actor, shape, wall, surface, liquid. If there is none, c
  // stays 0 and the old direction is just normalized.
  uint32_t c = 0;
  if (r != 0) {
    c = kResult + CR::object_position.off;
  } else if (g.read(kResult, CR::shape_actor) != 0) {
    c = kResult + CR::shape_position.off;
  } else if (g.read(kResult, CR::wall_floor) != 0) {
    c = kResult + CR::wall_position.off;
  } else if (g.read(kResult, CR::surface_floor) != 0) {
    c = kResult + CR::surface_position.off;
    // A free object changes to floor mode here only if no actor, shape or wall was in the record,
    // because those come first in the chain.
    if (g.read(object, O::mode) == kModeFree) g.write(object, O::mode, kModeFloor);
  } else if (g.read(kResult, CR::liquid) != 0) {
    c = kResult + CR::liquid_position.off;
  }
  // The direction points from the contact to the object: an object at (5, 0, 0) touching at (3, 0,
  // 0) ends up facing (1, 0, 0).
  if (c != 0) call_guest(g, sym::vec3_sub, object + O::dir.off, object + O::pos.off, c);
  call_guest(g, sym::vec3_normalize, object + O::dir.off);
}

// Step 7: the per-type reaction to the record the sweep hit.
Hit react(Guest& g, uint32_t object, uint32_t m, uint32_t local_dir) {
  Hit hit;
  const uint32_t r = g.read(kResult, CR::object);
  const uint16_t id = g.read(object, O::type_id);
  // Type 107 is left out on purpose of the drop cases below: it sticks to actors like these two,
  // but against other records it goes on to the ordinary contact handling.
  const bool sticky_drop = id == kStickyBlade || id == kSticky2072;
  if (r != 0 && g.read(r, Actor::kind) == actor::kRecordKind0) {
    if (id == kBumper) hit.bump = true;
    if (sticky_drop) {
      drop_steps(g, object, false, r, ud::drop_kind0);
      // Ending here keeps object_update from running the contact handlers and the trail on an
      // object that has just been dropped.
      hit.ended = true;
      return hit;
    }
  } else if (r != 0 && g.read(kResult, CR::part_index) != kNoNode) {
    const int32_t node = g.read(kResult, CR::part_index);
    // p stays 0 unless the struck actor is a player, and the overlay trigger further down relies
    // on that.
    uint32_t p = 0;
    bool shielded = false, linked = false;
    if (is_player_actor(g, r)) {
      p = player_of(g, r);
      shielded = g.read(p, Player::protection_timer) != 0.0f || (kernel::state::option_word0.get(g) & kShieldAll) != 0;
      linked = call_guest<uint32_t>(g, sym::player_has_link, p) != 0;
    }
    // Type 112 acts on its own target alone, and then only if the descriptor test passes, the
    // overlay effect is not already running and the low two part bits are 0 or 1.
    const bool target_test = id == kReturnFlight && r == g.read(object, O::target) &&
                             call_guest<uint32_t>(g, sym::actor_desc_bit14_0100, r) != 0 &&
                             (g.read(r, Actor::effects) & actor::kEffectViewOverlay) == 0 &&
                             (g.read(kResult, CR::part_bits) & 3) < 2;
    // For type 112 the hit reaction and the status effect exclude each other: a shielded or linked
    // target gets the reaction, an unprotected one gets the effect. Other types are not held back
    // here.
    const bool react_allowed = id != kReturnFlight || ((shielded || linked) && target_test);
    const uint32_t desc = g.read(r, Actor::descriptor);
    const int32_t kind = g.read(desc, actor::ActorDescriptor::kind);
    const uint16_t r_type = g.read(r, Actor::type_id);
    // Anything out of play, of the target type or of another descriptor kind is treated like
    // scenery: it gets no reaction and no effect, and the two droppable types fall from it.
    const bool non_actor =
        (controller_flags(g, r) & actor::kControllerOutOfPlay) != 0 || r_type == actor::kTypeTarget ||
        (kind != actor::kDescCreature && kind != actor::kDescPlayer && kind != actor::kDescCreature12);
    if (non_actor) {
      if (id == kBumper) hit.bump = true;
      if (sticky_drop) {
        drop_steps(g, object, false, r, ud::drop_non_actor);
        hit.ended = true;
        return hit;
      }
    } else {
      // Node matrices are 64 bytes each, so node 3 lies at offset 192. The float copy must be
      // built first, since both the hit reaction and stick use it.
      call_guest(g, sym::mtxf_from_fixed, m, g.read(r, Actor::node_matrices) + 64u * static_cast<uint32_t>(node));
      const bool reacts = kind == actor::kDescPlayer || kind == actor::kDescCreature ||
                          (kind == actor::kDescCreature12 && r_type == kTargetCreature);
      if (react_allowed && g.read(kResult, CR::hit_strength) > 0.0f && reacts)
        call_guest(g, sym::actor_hit_react, r, controller_of(r), m, g.read(kResult, CR::object_position[0]),
                   g.read(kResult, CR::object_position[1]), g.read(kResult, CR::object_position[2]),
                   g.read(kResult, CR::velocity[0]), g.read(kResult, CR::velocity[1]), g.read(kResult, CR::velocity[2]),
                   node);
      // The type's effect comes on top of the hit reaction. A shield blocks the resize, transform
      // and stun effects, but does not stop types 104, 107 and 2072 from sticking.
      switch (id) {
        case kBumper: hit.bump = true; break;
        case kResizer:
          if (call_guest<uint32_t>(g, sym::actor_desc_bit14_0080, r) != 0 && !shielded)
            call_guest(g, sym::actor_resize_effect_start, r);
          break;
        case kTransformer:
          if (call_guest<uint32_t>(g, sym::actor_desc_bit14_0200, r) != 0 && !shielded)
            call_guest(g, sym::actor_transform_effect_start, r, -1);
          break;
        case kStunner:
          if (is_player_actor(g, r) && !shielded) call_guest(g, sym::player_enter_reaction_state, p);
          break;
        case kStickyBlade:
        case kStickyDart:
        case kSticky2072:
          stick(g, object, m, local_dir);
          hit.stuck = true;
          break;
        case kReturnFlight:
          if (!shielded && !linked && target_test) {
            call_guest(g, sym::actor_status4_effect_spawn, g.read(object, O::source), r, node, object);
            if (p != 0 && g.read(p, Player::view) != 0) call_guest(g, sym::player_view_overlay_trigger, p);
            object_detach(g, object);
            // The contact point is replaced by the actor's own position, so stick computes the
            // attach point from there instead of from the place that was struck. The copy has to
            // come before stick.
            g.copy(kResult + CR::object_position.off, r + Actor::position.off, 12);
            stick(g, object, m, local_dir);
            // stuck is left false on this path, so the velocity is not replaced by the local
            // direction, and the contact handlers do not run.
            hit.ended = true;
            return hit;
          }
          break;
        default: break;
      }
    }
  }
  face_away_from_contact(g, object, r);
  return hit;
}

void damp_spin(Guest& g, uint32_t object) {
  call_guest(g, sym::vec3_scale, object + O::angle_rate.off, object + O::angle_rate.off,
             g.read(object, O::mover_floats[1]));
}

bool live(const Guest& g, uint32_t object) { return (g.read(object, O::flags) & kObjectLive) != 0; }

// Step 8.
void contact_handlers(Guest& g, uint32_t object, uint32_t list, bool bump) {
  if (g.read(kResult, CR::liquid) != 0) {
    object_cross_water(g, object, list);
    set_flags(g, object, kObjectFloorHandled);
  }
  //! faithful: liveness is tested once; a contact handler that frees the object
  //! leaves the later contacts of this sweep to be handled all the same.
  if (!live(g, object)) return;
  if (g.read(kResult, CR::wall_floor) != 0) {
    damp_spin(g, object);
    // The type flag silences just the wall event. The spin is still damped and the wall still
    // marked as handled, unlike the floor flag below, which skips its whole block.
    if ((type_flags(g, object) & kTypeNoWallEvent) == 0) object_hit_wall(g, object, list);
    set_flags(g, object, kObjectWallHandled);
    if (type_flags(g, object) & kTypeMoverFlag1) g.write(object, O::mover_byte_b, static_cast<int8_t>(1));
  }
  if (g.read(kResult, CR::object) != 0) {
    const uint32_t r = g.read(kResult, CR::object);
    // The bump from react takes precedence. Otherwise a kind-0 record met while the mover has the
    // no-ground flag is bumped, and every other record counts as a hit.
    if (bump)
      object_bump_actor_keep_mode(g, object, list);
    else if ((g.read(object, O::mover_flags) & kMoverNoGround) && g.read(r, Actor::kind) == actor::kRecordKind0)
      object_bump_actor(g, object, list);
    else
      object_hit_actor(g, object, list);
  }
  if (g.read(kResult, CR::surface_kind) != 0 && (type_flags(g, object) & kTypeNoFloorEvent) == 0) {
    damp_spin(g, object);
    // Any nonzero kind other than a met floor is handled as a ceiling, yet both set the same
    // floor-handled flag, which crossing water sets too.
    if (g.read(kResult, CR::surface_kind) == collision::kSurfaceMetFloor)
      object_hit_floor(g, object, list);
    else
      object_hit_ceiling(g, object, list);
    set_flags(g, object, kObjectFloorHandled);
  }
}

}  // namespace

/// 0x0024F470 object_update: a0 object, a1 the active ListHeader holding it.
/// One frame of a live object; objects_update ages it afterwards.
void object_update(Guest& g, uint32_t object, uint32_t list) {
  // A negative age holds the object back: nothing is changed, not even the updating flag.
  if (g.read(object, O::age) < 0.0f) return;
  g.write(object, O::flags, g.read(object, O::flags) & ~kObjectUpdating);
  // An object still sticking after its target was cleared gets no growth, spin or motion, and its
  // age is no longer reset here.
  if ((g.read(object, O::flags) & kObjectSticks) && g.read(object, O::target) == 0) return;
  if (g.read(object, O::flags) & kObjectSticks) sticking_step(g, object);
  // The flags are read again after sticking_step, so an object that let go a moment ago can be
  // picked up in this same frame.
  if (g.read(object, O::flags) & kObjectDropped) {
    // A dropped object is excluded from the sweep further down, so this is its one collision call
    // per update. It uses the position from before this frame's motion.
    collide(g, object);
    if (offered_to_players(g, object)) return;
  }

  const float step = frame_step(g);
  // The old position must be saved before object_motion runs.
  g.copy(object + O::prev_pos.off, object + O::pos.off, 12);
  g.write(object, O::frame_pos,
          g.read(object, O::frame_pos) + kernel::mode_words::mode_scales[1].get(g) * ud::frame_pos_factor.get(g) *
                                             (step * g.read(object, O::frame_rate)));
  if (!grow(g, object)) {
    object_event_expire(g, object);
    // The expire event needs the object while it still exists, so the free comes second, and
    // nothing may touch the object after it.
    object_free(g, ObjectPool::base, object, list);
    return;
  }
  for (uint32_t i = 0; i < 3; i++)
    g.write(object, O::angle[i], g.read(object, O::angle[i]) + g.read(object, O::angle_rate[i]) * step);
  // Stored before the motion step, so the record receives the velocity the object starts the frame
  // with.
  g.copy(collision::kResultPointer.get(g) + CR::velocity.off, object + O::vel.off, 12);
  object_event_tick(g, object);
  object_motion(g, object);

  if (!sweeps(g, object)) return;
  // The flags are tested before react can set them, so an object that sticks during this sweep
  // still has its contacts handled this once.
  if ((g.read(object, O::flags) & (kObjectSticks | kObjectDropped | kObjectNoCollision)) == 0) {
    // The 80 bytes hold the 64-byte node matrix followed by the local direction, which takes 12 of
    // the remaining 16.
    guest::GuestFrame frame(g, 80);
    const uint32_t m = frame.addr(), local_dir = frame.addr(64);
    Hit hit;
    if (collide(g, object) != 0) hit = react(g, object, m, local_dir);
    if (hit.ended) return;
    // This runs even when collide returns 0: the handlers go by the fields of the record, not by
    // that result.
    contact_handlers(g, object, list, hit.bump);
    // Delayed until the handlers are done, because it replaces the velocity with a unit direction
    // in the struck node's frame.
    if (hit.stuck) g.copy(object + O::vel.off, local_dir, 12);
  }
  // Objects that are stuck, dropped or without collision also reach this point, provided sweeps
  // allowed them through.
  if ((g.read(object, O::flags) & kObjectNoTrail) == 0) object_spawn_trail(g, object);
}
GUEST_ROUTINE(object_update);

/// 0x00257024 object_attach_to_hit: a0 object, a1 the node's float matrix or
/// 0 (then built from the record hit), a2 / a3 out: the hit point and the
/// direction of travel in the node's frame. Age, life and light stay.
void object_attach_to_hit(Guest& g, uint32_t object, uint32_t mtx, uint32_t point_out, uint32_t dir_out) {
  // Room for two 64-byte matrices, the built one and the inverse, and for the direction at offset
  // 128.
  guest::GuestFrame frame(g, 144);
  const uint32_t built = frame.addr(), inv = frame.addr(64), d = frame.addr(128);
  const uint32_t r = g.read(kResult, CR::object);
  if (mtx == 0) {
    const int32_t node = g.read(kResult, CR::part_index);
    call_guest(g, sym::mtxf_from_fixed, built, g.read(r, Actor::node_matrices) + 64u * static_cast<uint32_t>(node));
    mtx = built;
  }
  call_guest(g, sym::mtx_inverse_affine, inv, mtx);
  call_guest(g, sym::mtx_transform_point, inv, kResult + CR::object_position.off, point_out);
  // A copy is normalized so that the velocity in the record keeps its length.
  g.copy(d, kResult + CR::velocity.off, 12);
  call_guest(g, sym::vec3_normalize, d);
  // A direction is rotated without the translation that the point above needs. It is normalized
  // again because a scaled node matrix would change its length.
  call_guest(g, sym::mtx_rotate_vector, inv, d, dir_out);
  call_guest(g, sym::vec3_normalize, dir_out);
  set_flags(g, object, kObjectSticks);
  g.write(object, O::target, r);
  // The node is kept as a signed byte, so indices up to 127 survive; 130 would read back as -126.
  g.write(object, O::node, static_cast<int8_t>(g.read(kResult, CR::part_index) & 0xFF));
}
GUEST_ROUTINE(object_attach_to_hit);

/// 0x0025762C object_update_transform: this frame's matrix, with the only
/// View when exactly one is active.
void object_update_transform(Guest& g, uint32_t object) {
  using kernel::GameState;
  const uint32_t screen = GameState::at(GameState::screen);
  const uint32_t slot = object_matrix_slot(g, object);
  // One active view gives a single depth for the object, the absolute z of its position in view
  // space. With none or several, view and depth are passed as 0.
  if (g.read(screen, game::screen::Screen::active_count) == 1) {
    const uint32_t view = g.read(screen, game::screen::Screen::first_active);
    guest::GuestFrame frame(g, 16);
    call_guest(g, sym::mtx_transform_point, view + game::screen::View::view_mtx, object + O::pos.off, frame.addr());
    const float depth = std::fabs(g.f32(frame.addr(8)));
    object_transform(g, object, slot, view, depth);
  } else {
    object_transform(g, object, slot, 0, 0.0f);
  }
  // Set on both paths, after the matrix has been made.
  g.write(object, O::flags, g.read(object, O::flags) | kObjectTransformed);
}
GUEST_ROUTINE(object_update_transform);

/// 0x002578C4 object_drop: a0 object, a1 release, a2 expire (then `life` 1),
/// a3 the record whose floor it takes. Nothing when a1 and a2 are 0.
void object_drop(Guest& g, uint32_t object, uint32_t release, uint32_t expire, uint32_t floor_source) {
  if (release == 0 && expire == 0) return;
  // Only expire is passed on, so when both arguments are set the object is dropped with a life of
  // 1.
  drop_steps(g, object, expire != 0, floor_source, ud::drop_routine);
}
GUEST_ROUTINE(object_drop);

}  // namespace game::player
