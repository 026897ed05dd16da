// Camera shakes: a channel's per-frame step and its displacement, and the
// Screen's positional sources started, set and reset; guest 0x0025A838,
// 0x0025F840, 0x00260060 .. 0x0026012C.
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/math/vector.h"
#include "game/records/screen/shake_source.h"
#include "game/screen/sym.h"
#include "game/screen/view.h"

namespace game::screen {

using guest::call_guest;
using guest::Guest;

namespace {

namespace vd = view_data;

float approach_zero(Guest& g, float v, float rate) { return call_guest<float>(g, sym::approach_zero, v, rate); }

}  // namespace

/// 0x0025A838 shake_channel_step: a0 ShakeChannel. The level rises to the
/// impulse and the amplitude to twice the level; impulse and level decay;
/// the amplitude decays by mode (a sine's phase runs faster while it is
/// large). 1 when the amplitude is 0 afterwards.
int32_t shake_channel_step(Guest& g, uint32_t c) {
  const float fs = kernel::words::frame_step.get(g);
  const float rate = vd::shake_decay.get(g);
  float impulse = g.read(c, ShakeChannel::impulse);
  float level = g.read(c, ShakeChannel::level);
  float amplitude = g.read(c, ShakeChannel::amplitude);
  if (level < impulse) level = impulse;
  if (amplitude == 0.0f) g.write(c, ShakeChannel::phase, vd::shake_phase_restart.get(g));
  if (amplitude < 2.0f * level) amplitude = 2.0f * level;
  //! faithful: approach_zero multiplies by the frame step again, so impulse and level fall by rate x fs x fs.
  impulse = approach_zero(g, impulse, rate * fs);
  level = approach_zero(g, level, rate * fs);
  const int32_t mode = g.read(c, ShakeChannel::mode);
  if (mode == 0 && amplitude > 0.0f) {
    amplitude = approach_zero(g, amplitude, vd::shake_random_decay.get(g));
  } else if (mode == 1 && amplitude > 0.0f) {
    g.write(c, ShakeChannel::phase, g.read(c, ShakeChannel::phase) + 2.0f * amplitude * rate * fs);
    amplitude = approach_zero(g, amplitude, vd::shake_sine_decay.get(g));
  }
  //! faithful: other modes keep their amplitude, so such a channel never finishes.
  g.write(c, ShakeChannel::impulse, impulse);
  g.write(c, ShakeChannel::level, level);
  g.write(c, ShakeChannel::amplitude, amplitude);
  return amplitude == 0.0f ? 1 : 0;
}
GUEST_ROUTINE(shake_channel_step);

/// 0x0025F840 shake_source_start: a0 Screen, a1..a3 the strengths along x,
/// y, z, then radius, channel mode and the position by value on the stack.
/// A free source becomes the newest active one; with none free the oldest
/// active one is taken over in place. A source still shaking shakes harder.
void shake_source_start(Guest& g, uint32_t s, float sx, float sy, float sz, float radius, int32_t mode, float x,
                        float y, float z) {
  uint32_t src = g.read(s + Screen::free_shakes, ListHeader::head);
  if (src != 0) {
    call_guest(g, sym::list_remove, s + Screen::free_shakes, src);
    call_guest(g, sym::list_push_head, s + Screen::active_shakes, src);
  } else {
    src = g.read(s + Screen::active_shakes, ListHeader::tail);
  }
  shake_source_fill(g, src, {sx, sy, sz}, radius, mode, {x, y, z}, vd::shake_source_start_scale.get(g));
}
GUEST_ROUTINE(shake_source_start);

/// 0x00260060 shake_channel_offset: a0 ShakeChannel. This frame's
/// displacement: a sine of the phase or a fresh random value within the
/// amplitude; 0 in other modes.
float shake_channel_offset(Guest& g, uint32_t c) {
  const float amplitude = g.read(c, ShakeChannel::amplitude);
  switch (g.read(c, ShakeChannel::mode)) {
    case 1:
      return call_guest<float>(g, sym::sinf, vd::shake_phase_angle.get(g) * g.read(c, ShakeChannel::phase)) * amplitude;
    case 0: return call_guest<float>(g, sym::rand_lerp, -amplitude, amplitude);
    default: return 0.0f;
  }
}
GUEST_ROUTINE(shake_channel_offset);

/// 0x002600D4 shake_source_reset: a0 ShakeSource. At rest at the origin with
/// the default radius; modes and links kept.
void shake_source_reset(Guest& g, uint32_t src) {
  math::write_vec3(g, src + ShakeSource::origin, {0.0f, 0.0f, 0.0f});
  g.write(src, ShakeSource::radius, vd::shake_reset_radius.get(g));
  for (uint32_t i = 0; i < ShakeSource::kChannelCount; i++) shake_channel_clear(g, ShakeSource::channel(src, i));
}
GUEST_ROUTINE(shake_source_reset);

/// 0x0026012C shake_source_set: a0 ShakeSource, the other arguments as
/// shake_source_start's. Fills the record in place, on whatever list it is.
void shake_source_set(Guest& g, uint32_t src, float sx, float sy, float sz, float radius, int32_t mode, float x,
                      float y, float z) {
  shake_source_fill(g, src, {sx, sy, sz}, radius, mode, {x, y, z}, vd::shake_source_set_scale.get(g));
}
GUEST_ROUTINE(shake_source_set);

}  // namespace game::screen
