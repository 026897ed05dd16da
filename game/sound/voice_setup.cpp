// The set-up of a started voice (0x00270A58 .. 0x00273010): starting pitch,
// volume and pan from the layer, the definition header, the envelope tables
// and the random draws; the shared pitch-table and envelope rules.
#include <cstdlib>

#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/sound/effects.h"
#include "game/sound/sym.h"
#include "lib/guest/numeric.h"

namespace game::sound {

using guest::call_guest;
using P = SoundPlayer;
using V = SoundVoice;
using L = SoundLayer;
using E = Envelope;

namespace {

float half(Guest& g, uint16_t h) { return call_guest<float>(g, sym::hi16_to_float, static_cast<uint32_t>(h)); }
uint16_t to_half(Guest& g, float f) { return static_cast<uint16_t>(call_guest<uint32_t>(g, sym::float_to_hi16, f)); }
float half_at(Guest& g, uint32_t rec, Field<uint16_t> f) { return half(g, g.read(rec, f)); }

// Step per frame (start - target) / frames, and the current value at start.
void start_envelope(Guest& g, uint32_t env, Field<float> value, Field<float> step, uint32_t voice) {
  const float start = half_at(g, env, E::start);
  g.write(voice, step, (start - half_at(g, env, E::target)) / static_cast<float>(g.read(env, E::frames)));
  g.write(voice, value, start);
}

int16_t random_offset(Guest& g, int16_t lo_bound, int16_t hi_bound) {
  const float lo = static_cast<float>(lo_bound), hi = static_cast<float>(hi_bound);
  const float r1 = call_guest<float>(g, sym::rand_lerp, hi, lo);
  const float r2 = call_guest<float>(g, sym::rand_lerp, hi, lo);
  return static_cast<int16_t>(guest::f32_to_s32((r1 < 0.0f ? -r2 : r2) + lo));
}

// The random scale between two scaled bytes; no draw when they agree or when
// the lower one is the factor that turns the draw off.
float random_scale(Guest& g, uint8_t lo_byte, uint8_t hi_byte, uint32_t byte_scale, uint32_t no_draw) {
  const float k = g.f32(byte_scale), off = g.f32(no_draw);
  const float lo = static_cast<float>(lo_byte) * k, hi = static_cast<float>(hi_byte) * k;
  if (lo == off) return off;
  if (hi == lo) return lo;
  return lo + call_guest<float>(g, sym::rand_float, hi - lo);
}

}  // namespace

float pitch_table_lookup(Guest& g, float pitch, uint32_t k1, uint32_t k2) {
  const float q = (pitch + g.f32(k1)) * g.f32(k2);
  const int16_t i = static_cast<int16_t>(guest::f32_to_s32(q));
  const uint32_t at = words::kPitchRatioTable + 4u * static_cast<uint32_t>(static_cast<int32_t>(i));
  const float t = g.f32(at);
  if (q == static_cast<float>(i)) return t;
  return t + (g.f32(at + 4) - t) * (q - static_cast<float>(i));
}

EnvelopeStep envelope_step(float target, float step, float& current) {
  const bool falling = step >= 0.0f;
  if (!(falling ? current > target : current < target)) return EnvelopeStep::kAtTarget;
  current = current - step;
  if (falling ? current < target : current > target) {
    current = target;
    return EnvelopeStep::kClamped;
  }
  return EnvelopeStep::kStepped;
}

/// 0x00270A58 voice_setup_pitch: a0 voice, a1 layer, a2 start flags (0x40
/// raise, 0x80 lower). The base pitch with its random offset, clamped from
/// above only, then the ratio from the table.
void voice_setup_pitch(Guest& g, uint32_t voice, uint32_t layer, uint32_t start_flags) {
  const uint32_t player = g.read(voice, V::player);
  const uint32_t env = voice + V::pitch_env;
  const int16_t index = g.read(layer, L::pitch_env);
  uint16_t base;
  if (index == -1) {
    base = to_half(g, static_cast<float>(g.read(layer, L::pitch)));
  } else {
    g.copy(env, sound_pitch_env_record(g, player, index), E::size);
    base = g.read(env, E::base);
  }
  const int16_t offset = random_offset(g, g.read(layer, L::pitch_rand_min), g.read(layer, L::pitch_rand_max));
  base = to_half(g, half(g, base) + static_cast<float>(offset));
  if (start_flags & 0x40) base = to_half(g, half(g, base) + data::pitch_raise.get(g));
  if (start_flags & 0x80) base = to_half(g, half(g, base) - data::pitch_lower.get(g));
  const float highest = data::pitch_highest.get(g);
  if (half(g, base) >= highest) base = to_half(g, highest);
  if (g.read(layer, L::flags) & kFlagPitchEnv) start_envelope(g, env, V::pitch_env_value, V::pitch_env_step, voice);
  g.write(voice, V::pitch, pitch_table_lookup(g, half(g, base), data::kSetupPitchK1, data::kSetupPitchK2));
}
GUEST_ROUTINE(voice_setup_pitch);

/// 0x00270D58 voice_setup_volume: a0 voice, a1 layer. The level from the
/// layer or its envelope, a random factor and the distance gain for a placed
/// voice with a listener, then the volume from volume_curve.
void voice_setup_volume(Guest& g, uint32_t voice, uint32_t layer) {
  const uint32_t player = g.read(voice, V::player);
  const uint32_t env = voice + V::volume_env;
  const int16_t index = g.read(layer, L::volume_env);
  if (index == -1)
    g.write(env, E::base, to_half(g, static_cast<float>(g.read(layer, L::level))));
  else
    g.copy(env, sound_volume_env_record(g, player, index), E::size);

  const uint16_t flags = g.read(layer, L::flags);
  const uint32_t view = g.read(player, P::listener_view);
  float factor;
  if ((flags & kFlagPlainVolume) == 0 && g.read(voice, V::nonpositional) != 1 && view != 0) {
    const uint32_t header = g.read(player, P::start_header);
    factor = random_scale(g, g.read(header, SoundDefinitionHeader::volume_lo),
                          g.read(header, SoundDefinitionHeader::volume_hi), data::kSetupVolumeByteScale,
                          data::kSetupVolumeNoDraw);
    g.write(voice, V::gain,
            distance_law(g, voice + V::position.off, g.read(voice, V::curve), view, data::kSetupVolumeLaw));
  } else {
    factor = data::unplaced_factor.get(g);
    g.write(voice, V::gain, factor);
  }

  const int32_t n = std::abs(guest::f32_to_s32(half_at(g, env, E::base)));
  const float curve = static_cast<float>(g.s16(words::kVolumeCurve + 2u * static_cast<uint32_t>(n)));
  if ((flags & kFlagVolumeEnv) == 0) {
    g.write(voice, V::volume, guest::f32_to_s32(curve * factor));
  } else {
    start_envelope(g, env, V::volume_env_factor, V::volume_env_step, voice);
    const float current = g.read(voice, V::volume_env_factor);
    g.write(voice, V::volume, guest::f32_to_s32(static_cast<float>(guest::f32_to_s32(curve * current)) * factor));
    // The per-frame update then computes trunc(base x current).
    g.write(env, E::base, to_half(g, curve * factor));
  }
  g.write(voice, V::level, guest::f32_to_s32(half_at(g, env, E::base)));
}
GUEST_ROUTINE(voice_setup_volume);

/// 0x00272674 voice_set_position: a0 voice, a1 start position, a2 followed
/// position or 0.
void voice_set_position(Guest& g, uint32_t voice, uint32_t pos, uint32_t followed) {
  for (uint32_t i = 0; i < 3; i++) g.write(voice, V::position[i], g.f32(pos + 4 * i));
  g.write(voice, V::followed, followed);
}
GUEST_ROUTINE(voice_set_position);

/// 0x00272694 voice_set_sound_id: a0 voice, a1 sound id.
void voice_set_sound_id(Guest& g, uint32_t voice, int32_t id) { g.write(voice, V::start_id, id); }
GUEST_ROUTINE(voice_set_sound_id);

/// 0x0027269C voice_setup_params: a0 voice, a1 layer, a2 start flags. The
/// voice's sound id, position, non-positional word and the listener View
/// must be in place.
void voice_setup_params(Guest& g, uint32_t voice, uint32_t layer, uint32_t start_flags) {
  voice_setup_pitch(g, voice, layer, start_flags);
  voice_setup_volume(g, voice, layer);
  voice_setup_pan(g, voice, layer);
}
GUEST_ROUTINE(voice_setup_params);

/// 0x00272B34 sound_pitch_ratio: f12 pitch value; the table ratio with its
/// own offset and scale. No callers.
float sound_pitch_ratio(Guest& g, float pitch) { return pitch_table_lookup(g, pitch, data::kRatioK1, data::kRatioK2); }
GUEST_ROUTINE(sound_pitch_ratio);

/// 0x00272BC4 sound_random_offset: a0, a1 the bounds (s16); two draws of
/// the main sequence. No callers.
int32_t sound_random_offset(Guest& g, int32_t lo, int32_t hi) {
  return random_offset(g, static_cast<int16_t>(lo), static_cast<int16_t>(hi));
}
GUEST_ROUTINE(sound_random_offset);

/// 0x00272C54 sound_random_scale: a0, a1 the bytes (u8); the factor with its
/// own constants. No callers.
float sound_random_scale(Guest& g, uint32_t lo, uint32_t hi) {
  return random_scale(g, static_cast<uint8_t>(lo), static_cast<uint8_t>(hi), data::kRandomScaleByteScale,
                      data::kRandomScaleNoDraw);
}
GUEST_ROUTINE(sound_random_scale);

/// 0x00273010 voice_setup_pan: a0 voice, a1 layer. Centre for non-positional
/// voices and in mono; otherwise by direction for placed ids, the start's
/// random pan below them; or the pan envelope's start.
void voice_setup_pan(Guest& g, uint32_t voice, uint32_t layer) {
  const uint32_t player = g.read(voice, V::player);
  int32_t pan = kPanCentre;
  const int16_t index = g.read(layer, L::pan_env);
  if (index == -1) {
    g.write(voice, V::pan_env_on, 0);
    if (g.read(voice, V::nonpositional) == 0 && call_guest<int32_t>(g, sym::sound_get_stereo, player) != 0) {
      if (g.read(voice, V::start_id) >= kFirstPlacedId)
        pan = sound_pan_from_view(g, voice + V::position.off, g.read(player, P::listener_view));
      else
        pan = g.read(player, P::start_pan);
    }
  } else {
    const uint32_t env = voice + V::pan_env;
    g.copy(env, sound_pan_env_record(g, player, index), E::size);
    start_envelope(g, env, V::pan_env_value, V::pan_env_step, voice);
    g.write(voice, V::pan_env_on, 1);
    pan = guest::f32_to_s32(half_at(g, env, E::start));
  }
  g.write(voice, V::pan, static_cast<int16_t>(pan));
}
GUEST_ROUTINE(voice_setup_pan);

}  // namespace game::sound
