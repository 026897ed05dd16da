// Clip selection, time and root motion: guest 0x0027E048 .. 0x0027EC9C.
// The main thread switches to a requested clip only once its converted
// resource is cached; until then the previous clip plays on.
#include "game/collision/anim_time.h"

#include <algorithm>

#include "game/actor/sym.h"
#include "game/collision/anim_clip.h"
#include "game/collision/anim_sample.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/records/kernel/frame_step.h"
#include "game/records/math/vector.h"
#include "lib/guest/numeric.h"

namespace game::collision {

namespace {

using guest::call_guest;

constexpr uint32_t kClipResourceFlags = 4;

// The request step: fetches clip i's converted resource into the handle
// field and, once it is ready, makes it the playing clip. 1 when ready.
uint32_t request_clip(Guest& g, uint32_t state, uint32_t table, uint32_t table_rom, int32_t i) {
  // An index below -1 is never requested; it is refused like -1.
  if (i < 0 || static_cast<uint32_t>(i) >= g.u32(table)) {
    g.write(state, AnimState::clip_handle, 0);
    return 0;
  }
  uint32_t key, size;
  {
    guest::GuestFrame frame(g, 4);
    key = call_guest<uint32_t>(g, sym::block_entry_rebased_sized, table, table_rom, i, frame.addr());
    size = g.u32(frame.addr());
  }
  const uint32_t h = call_guest<uint32_t>(g, sym::res_get, guest::unread, key, size, kClipResourceFlags, state,
                                          sym::anim_clip_convert, guest::unread, 0u);
  g.write(state, AnimState::clip_handle, h);
  if (anim_clip_ready(g, state) == 0) return 0;
  const uint32_t data = anim_clip_data(g, state);
  g.write(state, AnimState::clip, static_cast<int16_t>(i));
  g.write(state, AnimState::frame_count,
          static_cast<int16_t>(g.read(clip_block(g, data, kBlockHeading), HeadingTrack::frame_count)));
  g.write(state, AnimState::loop_frame, g.read(anim_clip_header(g, state), ClipHeader::loop_frame));
  return 1;
}

// The root's heading at t, track clamped at its end, with K_h from the word
// the calling step names.
float heading_at(Guest& g, uint32_t state, float t, uint32_t scale) {
  const int32_t last = g.read(state, AnimState::frame_count) - 1;
  const int32_t i = guest::f32_to_s32(t);
  const int32_t j = std::min(i + 1, last);
  const uint32_t track = clip_block(g, anim_clip_data(g, state), kBlockHeading) + HeadingTrack::headings;
  const float k = g.f32(scale);
  const float a = k * static_cast<float>(g.s16(track + 2u * static_cast<uint32_t>(i)));
  const float b = k * static_cast<float>(g.s16(track + 2u * static_cast<uint32_t>(j)));
  return call_guest<float>(g, sym::angle_lerp, t - static_cast<float>(i), a, b);
}

void fire_events(Guest& g, uint32_t record, uint32_t state, float from, float to) {
  call_guest(g, sym::actor_anim_events_fire, record, state, from, to);
}

// delta += to - from; heading delta += the shorter turn from h_from to h_to.
void add_motion(Guest& g, uint32_t delta, uint32_t heading_delta, uint32_t from, uint32_t to, float h_from,
                float h_to) {
  call_guest(g, sym::vec3_add, delta, delta, to);
  call_guest(g, sym::vec3_sub, delta, delta, from);
  g.write_f32(heading_delta, g.f32(heading_delta) + call_guest<float>(g, sym::angle_diff, h_to, h_from));
}

}  // namespace

/// 0x0027E048 anim_clip_update: with switching allowed and another clip
/// requested, switches to it once it is loaded (the state before the switch
/// to previous_out, 1 to changed_out); otherwise fetches the current clip
/// again (0 to changed_out).
void anim_clip_update(Guest& g, uint32_t state, uint32_t table, uint32_t table_rom, int32_t allow_switch,
                      uint32_t changed_out, uint32_t previous_out) {
  const int16_t cur = g.read(state, AnimState::clip);
  const int16_t req = g.read(state, AnimState::requested);
  if (allow_switch != 0 && req != cur) {
    uint8_t saved[AnimState::size];
    g.copy_to_host(saved, state, AnimState::size);
    if (request_clip(g, state, table, table_rom, req) != 0) {
      if (previous_out != 0) {
        g.copy_from_host(previous_out, saved, AnimState::size);
        g.write(previous_out, AnimState::clip, cur);
        g.write(previous_out, AnimState::requested, cur);
      }
      g.write(state, AnimState::clip, req);
      g.write(state, AnimState::requested, req);
      g.write(state, AnimState::time, 0.0f);
      g.write(state, AnimState::looped, 0);
      if (changed_out != 0) g.write_u32(changed_out, 1);
      return;
    }
  }
  if (changed_out != 0) g.write_u32(changed_out, 0);
  request_clip(g, state, table, table_rom, cur);
}
GUEST_ROUTINE(anim_clip_update);

/// 0x0027E330 anim_advance: moves the time by the frame step at the clip's
/// rate, fires the events passed over, wraps at the end through the loop
/// frame, and leaves the root's motion of the step in delta (Vec3) and
/// heading_delta (f32). record is handed to the event firing.
void anim_advance(Guest& g, uint32_t state, uint32_t delta, uint32_t heading_delta, uint32_t record) {
  guest::GuestFrame frame(g, 3 * math::Vec3::size);
  const uint32_t p_old = frame.addr(0), p_end = frame.addr(math::Vec3::size), p_new = frame.addr(2 * math::Vec3::size);
  auto position = [&](uint32_t out, float t) { anim_sample_channel(g, state, 0, t, out); };
  auto time = [&] { return g.read(state, AnimState::time); };

  math::write_vec3(g, delta, {0.0f, 0.0f, 0.0f});
  g.write_f32(heading_delta, 0.0f);
  const float last = static_cast<float>(g.read(state, AnimState::frame_count) - 1);
  const bool hold = (g.read(state, AnimState::flags) & kAnimHold) != 0;
  if (hold) g.write(state, AnimState::time, last);
  position(p_old, time());
  float h_old = heading_at(g, state, time(), anim_data::kHeadingScale);
  const float t0 = time();
  const uint32_t header = anim_clip_header(g, state);
  if (!hold) {
    const float step = (g.f32(kernel::kFrameStep) * g.read(header, ClipHeader::rate)) * g.f32(anim_data::kTimeScale);
    g.write(state, AnimState::time, step + t0);
  }
  fire_events(g, record, state, t0, time());
  if (time() > last) {
    position(p_end, last);
    add_motion(g, delta, heading_delta, p_old, p_end, h_old, heading_at(g, state, last, anim_data::kHeadingScale));
    const uint16_t loop = g.read(header, ClipHeader::loop_frame);
    const float l = static_cast<float>(loop == kNoLoopFrame ? 0 : loop);
    float t1 = (l + time()) - last;
    if (t1 > last) t1 = l;
    g.write(state, AnimState::time, t1);
    fire_events(g, record, state, l, time());
    position(p_old, l);
    h_old = heading_at(g, state, l, anim_data::kHeadingScaleLoop);
    g.write(state, AnimState::looped, 1);
  }
  position(p_new, time());
  add_motion(g, delta, heading_delta, p_old, p_new, h_old, heading_at(g, state, time(), anim_data::kHeadingScaleNew));
}
GUEST_ROUTINE(anim_advance);

/// 0x0027EAE4 anim_clip_release: drops the frame's reference; the handle
/// field becomes 0.
void anim_clip_release(Guest& g, uint32_t state) {
  call_guest(g, sym::res_release, guest::unread, g.read(state, AnimState::clip_handle));
  g.write(state, AnimState::clip_handle, 0);
}
GUEST_ROUTINE(anim_clip_release);

/// 0x0027EB14 anim_clip_ready: 1 when the handle is set and referenced.
uint32_t anim_clip_ready(Guest& g, uint32_t state) {
  const uint32_t h = g.read(state, AnimState::clip_handle);
  return h != 0 && call_guest<uint32_t>(g, sym::res_is_referenced, h) != 0 ? 1 : 0;
}
GUEST_ROUTINE(anim_clip_ready);

/// 0x0027EBCC anim_set_last_frame: time on the last frame, held there.
void anim_set_last_frame(Guest& g, uint32_t state) {
  g.write(state, AnimState::time, static_cast<float>(g.read(state, AnimState::frame_count) - 1));
  g.write(state, AnimState::flags, g.read(state, AnimState::flags) | kAnimHold);
}
GUEST_ROUTINE(anim_set_last_frame);

/// 0x0027EBF0 anim_yaw_at: the root's heading at a time.
float anim_yaw_at(Guest& g, uint32_t state, float time) {
  return heading_at(g, state, time, anim_data::kHeadingScaleYawAt);
}
GUEST_ROUTINE(anim_yaw_at);

/// 0x0027EC9C anim_clip_load: the request step for clip index; 1 when it is
/// loaded and set as the playing clip.
uint32_t anim_clip_load(Guest& g, uint32_t state, uint32_t table, uint32_t table_rom, int32_t index) {
  return request_clip(g, state, table, table_rom, index);
}
GUEST_ROUTINE(anim_clip_load);

}  // namespace game::collision
