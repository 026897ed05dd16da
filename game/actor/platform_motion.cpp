// The two-position platform's set-up and motion: 0x00249AA0
// platform_sink_update, 0x00249E60 platform_place, 0x0024A220 platform_init,
// 0x0024A2D4 platform_transform. Sinking runs a small machine of its own
// beside the trip states; placement turns progress, bob, sink offsets and
// turn settings into this frame's goal, which the actor update moves to.
#include "game/actor/level_objects.h"
#include "game/actor/sym.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/math/vector.h"

namespace game::actor {

using guest::call_guest;
using guest::Guest;
using guest::GuestFrame;
using C = ActorStateController;
using namespace platform_data;

namespace {

// platform_sink_update and platform_place meet in the controller's words: the first advances one
// of five sub-states and leaves its result in sink_offset, the second adds that offset to a goal
// it computes afresh on each call. platform_init has to come first, because it clears those words
// and puts the machine in its idle state. It also registers platform_transform as the model matrix
// callback, which builds the world matrix from the tilt words and the actor's position, heading
// and scale. Descriptor values are read again on each call and are not cached.
constexpr uint32_t kMtxSize = 64;
constexpr uint32_t kQuatSize = 16;

float frame_step(Guest& g) { return kernel::words::frame_step.get(g); }
float sin_of(Guest& g, float x) { return call_guest<float>(g, sym::sinf, x); }
float cos_of(Guest& g, float x) { return call_guest<float>(g, sym::cosf, x); }
float ease(Guest& g, float t) { return call_guest<float>(g, sym::ease_cosine, t); }
bool flagged(Guest& g, uint32_t c, uint32_t bit) { return (g.read(c, C::flags) & bit) != 0; }
void leave_play(Guest& g, uint32_t actor) { g.write(actor, Actor::flags, g.read(actor, Actor::flags) & ~kActorActive); }

// The sub-state that follows the weight (and the shake): sinking where the
// platform rises again, else dropping.
void start_sinking(Guest& g, uint32_t c, uint32_t o) {
  // Sinking wins when both options are set. With neither set the sub-state is left as it was,
  // which sink_idle rules out by returning before it gets here.
  if (o & kPlatformSinks)
    g.write(c, platform::sink_state, kSinkSinking);
  else if (o & kPlatformDrops)
    g.write(c, platform::sink_state, kSinkDropping);
}

// The depth along the sink timer; a duration of 0 or less is the full depth.
void sink_offset_y(Guest& g, uint32_t c, uint32_t desc) {
  // The depth is negated because the offset is added to the goal's height. With depth 40, duration
  // 2 and timer 0.5 the offset is -40 * ease(0.25). The test on d also keeps a zero duration out
  // of the division.
  const float d = g.read(desc, platform::sink_duration);
  const float depth = -g.read(desc, platform::sink_depth);
  g.write(c, platform::sink_offset[1], d > 0.0f ? depth * ease(g, g.read(c, platform::sink_timer) / d) : depth);
}

void sink_idle(Guest& g, uint32_t c, uint32_t desc, uint32_t o) {
  if (!(o & (kPlatformSinks | kPlatformDrops))) return;
  float w = g.read(c, platform::weight_timer);
  // Weighed by the player, the timer needs an unbroken stay: one call without the player puts it
  // back to 0. Otherwise the first contact starts it, and w > 0 keeps it running after the weight
  // has gone.
  if (o & kPlatformWeighedByPlayer) {
    if (!flagged(g, c, kPlatformPlayerOn)) {
      g.write(c, platform::weight_timer, 0.0f);
      return;
    }
    w = w + frame_step(g);
  } else if (w > 0.0f || flagged(g, c, kPlatformSomethingOn)) {
    w = w + frame_step(g);
  }
  g.write(c, platform::weight_timer, w);
  // With a delay of 0 and no player option, w = 0 already passes this test, so such a platform
  // starts with nothing on it.
  if (w < g.read(desc, platform::sink_delay)) return;
  // The shake and the descent both count on sink_timer, so it starts from 0 whichever comes next.
  g.write(c, platform::sink_timer, 0.0f);
  if (o & kPlatformShakesFirst)
    g.write(c, platform::sink_state, kSinkShaking);
  else
    start_sinking(g, c, o);
}

void sink_down(Guest& g, uint32_t actor, uint32_t c, uint32_t desc, uint32_t o) {
  const float d = g.read(desc, platform::sink_duration);
  const float timer = g.read(c, platform::sink_timer);
  // The last addition can carry the timer past d; the next call then takes another branch, and the
  // one that may lead to rising first sets it back to exactly d. For d = 1 and a step of 0.4 the
  // timer goes 0.4, 0.8, 1.2, then 1.
  if (timer < d) {
    g.write(c, platform::sink_timer, timer + frame_step(g));
  } else if (o & kPlatformSunkOutOfPlay) {
    // The sub-state stays at sinking here, so a later call would come back to this branch and
    // clear the flag again.
    leave_play(g, actor);
  } else {
    g.write(c, platform::sink_timer, d);
    const bool player = flagged(g, c, kPlatformPlayerOn);
    // One option holds the platform down until the player is on it, the other until the player is
    // off it. With neither it rises at once; with both, one of the two conditions is true at any
    // time, so it stays down.
    const bool waits = ((o & kPlatformRisesWithPlayer) && !player) || ((o & kPlatformRisesWithoutPlayer) && player);
    if (!waits) g.write(c, platform::sink_state, kSinkRising);
  }
  sink_offset_y(g, c, desc);
}

void sink_up(Guest& g, uint32_t c, uint32_t desc) {
  const float timer = g.read(c, platform::sink_timer);
  // The timer is tested before the subtraction, so the change to idle comes on the call after it
  // has reached 0 or less.
  if (timer <= 0.0f) {
    g.write(c, platform::sink_state, kSinkIdle);
    // Without this reset the old weight would still meet the delay, and a platform not weighed by
    // the player would sink again on the next idle call.
    g.write(c, platform::weight_timer, 0.0f);
  } else {
    g.write(c, platform::sink_timer, timer - frame_step(g));
  }
  sink_offset_y(g, c, desc);
}

void sink_shake(Guest& g, uint32_t c, uint32_t o) {
  // Each call replaces all three offsets with new random values, so the shake does not drift away
  // from the goal.
  for (uint32_t i = 0; i < 3; i++)
    g.write(c, platform::sink_offset[i], call_guest<float>(g, sym::rand_lerp, kShakeLow.get(g), kShakeHigh.get(g)));
  const float timer = g.read(c, platform::sink_timer) + frame_step(g);
  g.write(c, platform::sink_timer, timer);
  if (timer > kShakeTime.get(g)) {
    // sink_down and sink_drop read the same timer as their progress, so the time spent shaking
    // must not carry over.
    g.write(c, platform::sink_timer, 0.0f);
    start_sinking(g, c, o);
  }
}

// Nothing here changes the sub-state, so a dropped platform stays down. Unlike sink_down, which
// waits for the full duration, the out-of-play option takes effect on the first call.
void sink_drop(Guest& g, uint32_t actor, uint32_t c, uint32_t desc, uint32_t o) {
  const float timer = g.read(c, platform::sink_timer);
  if (timer < g.read(desc, platform::sink_duration)) g.write(c, platform::sink_timer, timer + frame_step(g));
  sink_offset_y(g, c, desc);
  if (o & kPlatformSunkOutOfPlay) leave_play(g, actor);
}

// The phase is only read here, never advanced. Mode 0 is a single sine; mode 1 adds four sines of
// the same phase at different frequencies, a sum that can reach 4 either way before the gain;
// other modes give no bob.
float bob(Guest& g, uint32_t c, uint32_t desc) {
  const float p = g.read(c, platform::bob_phase);
  const float a = g.read(desc, platform::bob_amplitude);
  switch (g.read(desc, platform::bob_mode)) {
    case 0: return a * sin_of(g, p);
    case 1: {
      float sum = sin_of(g, p);
      sum = sum + sin_of(g, p * kBobFrequency2.get(g));
      sum = sum + sin_of(g, p * kBobFrequency3.get(g));
      sum = sum + sin_of(g, p * kBobFrequency4.get(g));
      return a * kBobGain.get(g) * sum;
    }
    default: return 0.0f;
  }
}

// Mode 0 works from the home heading, so repeated calls with the same t give the same result: home
// 1, amount 2 and t 0.5 give 2. Modes 1 and 2 add to the current heading, and only mode 1 can be
// stopped by the entry flag.
void turn(Guest& g, uint32_t actor, uint32_t c, uint32_t desc, float t) {
  const float amount = g.read(desc, platform::turn);
  switch (g.read(desc, platform::turn_mode)) {
    case 0: {
      //! faithful: h + ((d + h) - h) * t, which rounds unlike h + d * t.
      const float h = g.read(c, platform::home_heading);
      g.write(actor, Actor::heading, h + ((amount + h) - h) * t);
      break;
    }
    case 1:
      if (g.read(c, C::entry_flags) & kPlatformNoSpin) break;
      [[fallthrough]];
    case 2:
      // Per call, not per frame step.
      g.write(actor, Actor::heading, g.read(actor, Actor::heading) + amount * kSpin.get(g));
      break;
    default: break;
  }
}

}  // namespace

void object_world_matrix(Guest& g, uint32_t actor, uint32_t m1, float half_angle) {
  GuestFrame frame(g, kMtxSize + 3 * kQuatSize);
  // The frame holds the matrix at 0 and the three quaternions at 64, 80 and 96, which fills its
  // 112 bytes.
  const uint32_t m2 = frame.addr(), qh = frame.addr(kMtxSize), turned = qh + kQuatSize, q = turned + kQuatSize;
  // half_angle is a factor and not an angle; the product goes into the sine and cosine of a
  // quaternion about the y axis.
  const float h = half_angle * g.read(actor, Actor::heading);
  g.write_f32(qh, 0.0f);
  g.write_f32(qh + 4, sin_of(g, h));
  g.write_f32(qh + 8, 0.0f);
  g.write_f32(qh + 12, cos_of(g, h));
  call_guest(g, sym::quat_mul, turned, actor + Actor::base_quat.off, qh);
  call_guest(g, sym::quat_mul, q, turned, actor + Actor::tilt.off);
  call_guest(g, sym::quat_to_mtx, q, m2);
  const uint32_t m = actor + Actor::world_matrix.off;
  call_guest(g, sym::mtx_mul_affine, m, m1, m2);
  call_guest(g, sym::mtx_prescale, m, g.read(actor, Actor::scale[0]), g.read(actor, Actor::scale[1]),
             g.read(actor, Actor::scale[2]));
  // This works on the actor's own position, so it must come before the reads below, or the matrix
  // would get the unlimited values.
  call_guest<int32_t>(g, sym::vec3_clamp_length, actor + Actor::position.off, kPositionLimit);
  call_guest(g, sym::mtx_add_translation, m, g.read(actor, Actor::position[0]), g.read(actor, Actor::position[1]),
             g.read(actor, Actor::position[2]));
  call_guest(g, sym::mtx_swap_rows_yz, m);
}

/// 0x00249AA0 platform_sink_update: a0 platform, a1 controller. Sinking,
/// shaking and dropping under weight; a change of sub-state has the state's
/// animation chosen again.
void platform_sink_update(Guest& g, uint32_t actor, uint32_t c) {
  const uint32_t desc = g.read(actor, Actor::descriptor);
  const uint32_t o = g.read(desc, platform::options);
  // One call handles one sub-state: a state entered during this call first runs on the next. The
  // old value is kept to detect that change afterwards.
  const uint8_t before = g.read(c, platform::sink_state);
  switch (before) {
    case kSinkIdle: sink_idle(g, c, desc, o); break;
    case kSinkSinking: sink_down(g, actor, c, desc, o); break;
    case kSinkRising: sink_up(g, c, desc); break;
    case kSinkShaking: sink_shake(g, c, o); break;
    case kSinkDropping: sink_drop(g, actor, c, desc, o); break;
    default: break;
  }
  if (g.read(c, platform::sink_state) != before) g.write(c, C::applied_state, int8_t{-1});
}
GUEST_ROUTINE(platform_sink_update);

/// 0x00249E60 platform_place: a0 platform, a1 controller. This frame's goal
/// and heading from the trip progress; a flat-top platform takes the floor
/// of its area along.
void platform_place(Guest& g, uint32_t actor, uint32_t c) {
  const uint32_t desc = g.read(actor, Actor::descriptor);
  // The limits apply to this local copy only; the stored progress is not written back.
  float t = g.read(c, platform::progress);
  if (t < 0.0f) t = 0.0f;
  if (t > kProgressMax.get(g)) t = kProgressMax.get(g);
  if (g.read(desc, platform::curve) == 0) t = ease(g, t);

  const uint16_t shape = g.read(desc, platform::shape);
  GuestFrame frame(g, math::Vec3::size);
  const uint32_t end = frame.addr();
  const uint32_t start = c + platform::start.off;
  math::Vec3Value e = math::read_vec3(g, start);
  e.y = e.y + g.read(desc, platform::rise);
  // Shape 0 moves straight up or down by the rise. Other shapes also travel level: distance 10 and
  // direction 0 put the end 10 further along z, since sin 0 is 0 and cos 0 is 1.
  if (shape != 0) {
    const float d = g.read(desc, platform::distance), dir = g.read(desc, platform::direction);
    e.x = e.x + d * sin_of(g, dir);
    e.z = e.z + d * cos_of(g, dir);
  }
  math::write_vec3(g, end, e);
  const uint32_t goal = c + platform::goal.off;
  call_guest(g, sym::vec3_lerp, goal, t, start, end);
  // Bob and sink offsets go on after the lerp, so progress does not scale them, and they cannot
  // pile up because the lerp has just rewritten the goal.
  g.write(c, platform::goal[1], g.read(c, platform::goal[1]) + bob(g, c, desc));
  for (uint32_t i = 0; i < 3; i++)
    g.write(c, platform::goal[i], g.read(c, platform::goal[i]) + g.read(c, platform::sink_offset[i]));
  turn(g, actor, c, desc, t);

  if (shape == 0) {
    const uint32_t floor = g.read(actor, Actor::floor);
    const float h = call_guest<float>(g, sym::surface_height, floor, g.read(actor, Actor::position[0]),
                                      g.read(actor, Actor::position[2]));
    // The floor shifts by the step the platform still has to make, which keeps the gap between the
    // two. A surface at 12 with the goal at 7 and the position at 5 goes to 14.
    call_guest(g, sym::tri_area_set_height, floor,
               h + g.read(c, platform::goal[1]) - g.read(actor, Actor::position[1]));
  }
}
GUEST_ROUTINE(platform_place);

/// 0x0024A220 platform_init: a0 platform, a1 controller. The set-up
/// callback: its state table, slots and motion words, then state 0.
void platform_init(Guest& g, uint32_t actor, uint32_t c) {
  g.write(c, C::tables, kPlatformTables);
  g.write(c, C::update_cb, sym::platform_update);
  g.write(c, C::model_matrix_cb, sym::platform_transform);
  g.write(c, platform::tilt_x, 0.0f);
  g.write(c, platform::tilt_z, 0.0f);
  g.write(c, platform::weight_timer, 0.0f);
  for (uint32_t i = 0; i < 3; i++) g.write(c, platform::sink_offset[i], 0.0f);
  const uint32_t desc = g.read(actor, Actor::descriptor);
  const float progress = g.read(desc, platform::initial_progress);
  g.write(c, platform::progress, progress);
  g.write(c, platform::sink_state, kSinkIdle);
  // The starting phase grows with the starting progress, so platforms that begin at different
  // points of the trip bob out of step.
  g.write(c, platform::bob_phase, kBobPhasePerProgress.get(g) * progress);
  call_guest(g, sym::actor_set_state, actor, c, kPlatformAtStart);
  // This follows the state change, so the cleared flag stands whatever that call did to the flags.
  if (g.read(desc, platform::kind_flags) & kPlatformStartsOutOfPlay) leave_play(g, actor);
}
GUEST_ROUTINE(platform_init);

/// 0x0024A2D4 platform_transform: a0 platform, a1 controller. World matrix
/// = tilt (z, then x) x (base (x) heading (x) tilt quaternion), scaled;
/// the position is pulled back to 20000 from the origin first.
void platform_transform(Guest& g, uint32_t actor, uint32_t c) {
  GuestFrame frame(g, kMtxSize);
  const uint32_t m1 = frame.addr();
  call_guest(g, sym::mtx_rotation_z, m1, g.read(c, platform::tilt_z));
  call_guest(g, sym::mtx_postrotate_x, m1, g.read(c, platform::tilt_x));
  object_world_matrix(g, actor, m1, kHalfAngle.get(g));
}
GUEST_ROUTINE(platform_transform);

}  // namespace game::actor
