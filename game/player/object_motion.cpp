// The model objects' motion step: the flights of types 112, 2124, 102 and 103,
// the acceleration along the direction of travel and the two sways
// (0x0024E9C8, 0x0024EC74, 0x00256F04), and the console-clock and pickup
// steps that the update shares.
#include <algorithm>

#include "game/actor/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/os/sym.h"
#include "game/player/objects.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/player/object_records.h"
#include "game/records/player/object_update_data.h"
#include "game/sound/sym.h"
#include "lib/guest/numeric.h"

namespace game::player {

using guest::call_guest;
using O = ObjectInstance;
using actor::Actor;
namespace ud = object_update_data;

namespace {

constexpr uint16_t kReturnFlight = 112, kContactTrigger = 2124, kApproachA = 102, kApproachB = 103;
constexpr int32_t kTriggerSound = 412;

// The motion record keeps its acceleration and speed limit as half-words, so both pass through
// this conversion before use.
float read_hi16(Guest& g, uint16_t h) { return call_guest<float>(g, sym::hi16_to_float, static_cast<uint32_t>(h)); }

uint32_t motion_record(const Guest& g, uint32_t object) { return g.read(g.read(object, O::type), ObjectType::motion); }

void set_vec(Guest& g, uint32_t v, float x, float y, float z) {
  g.write_f32(v, x), g.write_f32(v + 4, y), g.write_f32(v + 8, z);
}

// Type 112 flies back to its target on the console clock.
void return_flight(Guest& g, uint32_t object, uint32_t t) {
  // The same reading serves for the elapsed time and as the new stamp, so no time is lost between
  // two updates.
  const uint64_t now = console_clock(g);
  const float dt = clock_elapsed_us(now, g.read(object, O::stamp)) * ud::flight_clock_factor.get(g);
  const float h = call_guest<float>(g, sym::actor_collision_height, t);
  g.write(object, O::stamp, now);
  // Progress adds up from update to update and is held between 0 and its maximum; every phase
  // below is chosen by it.
  float u = g.read(object, O::flight_progress) + dt * ud::flight_progress_rate.get(g);
  u = std::min(u, ud::flight_progress_max.get(g));
  u = std::max(0.0f, u);
  g.write(object, O::flight_progress, u);

  guest::GuestFrame frame(g, 16);
  const uint32_t d = frame.addr();
  const uint32_t tpos = t + Actor::position.off, spawn = object + O::spawn_pos.off;
  const float ty = g.read(t, Actor::position[1]);
  float x, y, z;
  // First phase: x and z lie on the line from the spawn place to where the target is now, so the
  // path bends after a moving target. Height comes from the sine of the progress instead.
  if (u <= ud::flight_lerp_until.get(g)) {
    const float len = call_guest<float>(g, sym::vec3_distance, tpos, spawn);
    call_guest(g, sym::vec3_sub, d, tpos, spawn);
    call_guest(g, sym::vec3_normalize, d);
    // d becomes the offset from the spawn place. Where u times the factor is 0.5, for example, the
    // object is halfway to the target.
    call_guest(g, sym::vec3_scale, d, d, len * u * ud::flight_lerp_factor.get(g));
    x = g.read(object, O::spawn_pos[0]) + g.f32(d);
    y = (ud::flight_arc_1.get(g) + ty) * call_guest<float>(g, sym::sinf, u) + g.read(object, O::spawn_pos[1]);
    z = g.read(object, O::spawn_pos[2]) + g.f32(d + 8);
  } else {
    x = g.read(t, Actor::position[0]);
    z = g.read(t, Actor::position[2]);
    // d is added to the velocity below whichever branch ran, so this branch must fill it too; zero
    // leaves the object over the target's x and z.
    set_vec(g, d, 0.0f, 0.0f, 0.0f);
    if (u <= ud::flight_arc_2_until.get(g))
      y = (ud::flight_arc_2.get(g) + ty) * call_guest<float>(g, sym::sinf, u) + g.read(object, O::spawn_pos[1]);
    else
      y = g.read(object, O::pos[1]) - ud::flight_sink.get(g);
  }
  set_vec(g, object + O::pos.off, x, y, z);
  // Measured before the lift below, so the snap test uses the unlifted distance, while its height
  // test reads the lifted position.
  const float dist = call_guest<float>(g, sym::vec3_distance, tpos, object + O::pos.off);
  const float radius = call_guest<float>(g, sym::actor_collision_radius, t);
  g.write(object, O::size_xyz[2],
          std::min((radius * 2.0f * ud::flight_size_k1.get(g) + ud::flight_size_add.get(g)) * ud::flight_size_k2.get(g),
                   ud::flight_size_max.get(g)));
  if (u <= ud::flight_lift_until.get(g))
    g.write(object, O::pos[1], g.read(object, O::pos[1]) + h * ud::flight_lift_factor.get(g));
  // Nothing of the last update's velocity is kept: after the addition below it holds d alone, cut
  // to the type's speed limit.
  set_vec(g, object + O::vel.off, 0.0f, 0.0f, 0.0f);
  if (dist < ud::flight_snap_distance.get(g) &&
      (g.read(object, O::pos[1]) > ty || u > ud::flight_snap_progress.get(g))) {
    // Close to the target, x and z are pinned to it and d is replaced, so the only velocity left
    // is vertical.
    g.write(object, O::pos[0], g.read(t, Actor::position[0]));
    g.write(object, O::pos[2], g.read(t, Actor::position[2]));
    set_vec(g, d, 0.0f, ud::flight_snap_up.get(g), 0.0f);
  }
  // Below the limit the progress itself is the first angle. Past it the angles are left as they
  // are and only the rate of the second is set.
  if (u < ud::flight_angle_until.get(g)) {
    g.write(object, O::angle[0], u);
    g.write(object, O::angle[1], ud::flight_angle_y.get(g));
  } else {
    g.write(object, O::angle_rate[1], ud::flight_angle_rate_y.get(g));
  }
  call_guest(g, sym::vec3_add, object + O::vel.off, object + O::vel.off, d);
  call_guest(g, sym::vec3_limit_length, object + O::vel.off,
             read_hi16(g, g.read(motion_record(g, object), MotionRanges::speed_limit)));
  // The direction is taken from the places of this update and the last, not from the velocity,
  // because the position was written directly.
  call_guest(g, sym::vec3_sub, object + O::dir.off, object + O::pos.off, object + O::prev_pos.off);
  call_guest(g, sym::vec3_normalize, object + O::dir.off);
}

// Types 102 / 103 are offered to the source's player when they come within
// reach of it from outside.
void approach(Guest& g, uint32_t object) {
  const uint32_t s = g.read(object, O::source);
  if (s == 0 || g.read(s, Actor::kind) != actor::kRecordActor) return;
  const float d = call_guest<float>(g, sym::vec3_distance, s + Actor::position.off, object + O::pos.off);
  if (g.read(s, Actor::flags) & actor::kActorPlayer) {
    const uint32_t p = g.u32(s + actor::actor_offset(actor::ActorStateController::owner));
    const float reach = ud::approach_distance.get(g);
    // Only the crossing counts. With a reach of 100, going from 120 to 90 makes an offer, and
    // going on from 90 to 80 does not. A refused offer is therefore not repeated while the object
    // stays within reach.
    if (g.read(object, O::last_dist) > reach && d < reach) object_offer_pickup(g, object, p);
  }
  // Stored after the test, which needs the distance of the previous update; it is kept for sources
  // that are not players as well.
  g.write(object, O::last_dist, d);
}

// sway's oscillation i along side: the old offset out, the new one in.
void oscillate(Guest& g, uint32_t object, uint32_t i, uint32_t side, float k) {
  const float a = g.read(object, O::sway_amp[i]), r = g.read(object, O::sway_rate[i]);
  const float step = kernel::words::frame_step.get(g);
  float p = g.read(object, O::sway_phase[i]);
  // Without a positive amplitude the velocity is untouched, but the phase still runs on.
  if (!(a > 0.0f)) {
    g.write(object, O::sway_phase[i], p + k * r * step);
    return;
  }
  // The old offset is not stored but worked out again from the old phase. With a = 2 and k = 1, a
  // phase going from 0 to a quarter turn adds 2 along side, and the next quarter turn takes that 2
  // out again.
  const float before = call_guest<float>(g, sym::sinf, p) * a * k;
  p = p + k * r * step;
  g.write(object, O::sway_phase[i], p);
  const float after = call_guest<float>(g, sym::sinf, p) * a * k;
  for (uint32_t c = 0; c < 3; c++) {
    const float s = g.f32(side + 4 * c);
    g.write(object, O::vel[c], g.read(object, O::vel[c]) - s * before + s * after);
  }
}

}  // namespace

uint64_t console_clock(Guest& g) { return call_guest<uint64_t>(g, sym::get_time_recomp); }

float clock_elapsed_us(uint64_t now, uint64_t stamp) {
  // A clock difference of 46875 gives 46875 * 64 / 3000 = 1000. The subtraction is unsigned, so
  // stamp must not be later than now.
  const uint64_t q = guest::div_u64((now - stamp) * 64u, 3000u);
  // A quotient of 0 fails this test as well; halved and doubled, it still returns 0.
  if (static_cast<int64_t>(q) > 0) return static_cast<float>(static_cast<int64_t>(q));
  //! faithful: a quotient with its top bit set is halved, its low bit kept, and doubled after conversion.
  const float half = static_cast<float>(static_cast<int64_t>((q >> 1) | (q & 1)));
  return half * 2.0f;
}

// Tries the pickup table in order. A callback that returns 0 refuses, and the search goes on, so a
// type may have several entries; the first to accept marks the object as taken and ends the
// search.
bool object_offer_pickup(Guest& g, uint32_t object, uint32_t p) {
  const uint16_t id = g.read(object, O::type_id);
  for (uint32_t i = 0; i < ud::kPickupEntries; i++) {
    const uint32_t entry = ud::kPickupTable + ud::PickupEntry::size * i;
    if (g.read(entry, ud::PickupEntry::type_id) != id) continue;
    if (call_guest<uint32_t>(g, g.read(entry, ud::PickupEntry::callback), p, entry) == 0) continue;
    g.write(object, O::flags, g.read(object, O::flags) | kObjectTaken);
    return true;
  }
  return false;
}

/// 0x0024E9C8 object_sway: a0 object, a1 strength (float bits). Two side
/// oscillations added to the velocity, ramped in over the type's sway time.
void object_sway(Guest& g, uint32_t object, float strength) {
  const int8_t n = g.read(g.read(g.read(object, O::type), ObjectType::sway), SwayRanges::ramp_frames);
  const float age = g.read(object, O::age);
  // With 20 ramp frames and an age of 5, k is 0.25. A count of 0 goes straight to full strength,
  // so an age of 0 or more never divides by zero.
  float k = static_cast<float>(n) > age ? age / static_cast<float>(n) : ud::sway_full_strength.get(g);
  k = k * strength;
  guest::GuestFrame frame(g, 48);
  const uint32_t up = frame.addr(), side = frame.addr(16), across = frame.addr(32);
  set_vec(g, up, 0.0f, ud::sway_up_1.get(g), 0.0f);
  // The first side is level and square to the direction of travel. It is not normalized, so the
  // sway weakens as the object flies more steeply and vanishes in vertical flight.
  call_guest(g, sym::vec3_cross, side, up, object + O::dir.off);
  oscillate(g, object, 0, side, k);
  set_vec(g, up, 0.0f, ud::sway_up_2.get(g), 0.0f);
  call_guest(g, sym::vec3_cross, across, up, object + O::dir.off);
  // The second side is square to both the direction and the level side, so the two oscillations do
  // not work along the same line.
  call_guest(g, sym::vec3_cross, side, across, object + O::dir.off);
  oscillate(g, object, 1, side, k);
}
GUEST_ROUTINE(object_sway);

/// 0x0024EC74 object_motion: a0 object; the velocity of this update before
/// the sweep moves the object by it.
void object_motion(Guest& g, uint32_t object) {
  const uint16_t id = g.read(object, O::type_id);
  if (id == kReturnFlight) {
    // With a target, the flight sets position, velocity and direction itself, and the acceleration
    // and sway below are skipped. Without one, the object moves like any other type.
    if (const uint32_t t = g.read(object, O::target); t != 0) return return_flight(g, object, t);
  } else if (id == kContactTrigger) {
    const uint64_t now = console_clock(g);
    if (clock_elapsed_us(now, g.read(object, O::sound_stamp)) * ud::sound_clock_factor.get(g) >
        ud::sound_period.get(g)) {
      call_guest(g, sym::sound_play_at, kTriggerSound, g.read(object, O::pos[0]), g.read(object, O::pos[1]),
                 g.read(object, O::pos[2]), object + O::pos.off, 0u);
      // The stamp moves only when the sound plays, so the elapsed time grows over the updates
      // until it exceeds the period.
      g.write(object, O::sound_stamp, now);
    }
  } else if (id == kApproachA || id == kApproachB) {
    approach(g, object);
  }
  // Acceleration comes before sway because its speed limit may rewrite the whole velocity along
  // the direction, which would wipe out a sway just added. A dropped object skips the acceleration
  // but still sways.
  if ((g.read(object, O::flags) & (kObjectSticks | kObjectDropped)) == 0) object_accelerate(g, object);
  if ((g.read(object, O::flags) & kObjectSticks) == 0) object_sway(g, object, 1.0f);
}
GUEST_ROUTINE(object_motion);

/// 0x00256F04 object_accelerate: a0 object; along `dir`, held at the speed
/// limit from the side it approaches.
void object_accelerate(Guest& g, uint32_t object) {
  const uint32_t motion = motion_record(g, object);
  const float a = read_hi16(g, g.read(motion, MotionRanges::acceleration));
  // Without acceleration the speed limit is not applied either, and the velocity stays as it is.
  if (a == 0.0f) return;
  for (uint32_t c = 0; c < 3; c++)
    g.write(object, O::vel[c], g.read(object, O::vel[c]) + g.read(object, O::dir[c]) * a);
  const float vx = g.read(object, O::vel[0]), vy = g.read(object, O::vel[1]), vz = g.read(object, O::vel[2]);
  const float s = call_guest<float>(g, sym::sqrtf, vx * vx + vy * vy + vz * vz);
  const float m = read_hi16(g, g.read(motion, MotionRanges::speed_limit));
  // The limit is a ceiling when speeding up and a floor when slowing down. With a limit of 10, a
  // speed of 9 and an acceleration of 2 reach 11 and are set to 10; with a limit of 4, a speed of
  // 5 and -2 reach 3 and are set to 4. Sideways velocity is dropped when this happens.
  if ((a > 0.0f && s > m) || (a < 0.0f && s < m))
    for (uint32_t c = 0; c < 3; c++) g.write(object, O::vel[c], g.read(object, O::dir[c]) * m);
}
GUEST_ROUTINE(object_accelerate);

}  // namespace game::player
