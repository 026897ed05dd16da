// The envelope mixer (0x00297844 .. 0x00298614): the voice's volume, pan and
// effect send, and its channel knob. Each pull splits the chunk at the
// voice's pending updates and carries each out at its exact sample. Last,
// the group's mantissa and exponent split and its inverse.
#include <cmath>

#include "game/audiolib/audio_lib.h"
#include "game/audiolib/platform_calls.h"
#include "game/audiolib/sym.h"
#include "game/audiolib/voice_chain.h"
#include "game/guest/registry.h"
#include "game/records/audiolib/audio_cmd.h"
#include "game/records/audiolib/signal_constants.h"
#include "lib/guest/numeric.h"

namespace game::audiolib {

namespace {

using E = EnvMixer;

int16_t pan_gain(const Guest& g, int32_t i) { return g.s16(pan_gain_table + 2u * static_cast<uint32_t>(i)); }

int16_t scaled(int16_t volume, int16_t gain) {
  return static_cast<int16_t>((static_cast<int32_t>(volume) * gain) >> 15);
}

int16_t square_law(int32_t v) { return static_cast<int16_t>((v * v) >> 15); }

void set_mix(Guest& g, uint32_t e, int32_t mix) {
  g.write(e, E::dry, pan_gain(g, mix));
  g.write(e, E::wet, pan_gain(g, kPanGainEntries - 1 - mix));
}

int16_t not_zero(int16_t v) { return v == 0 ? int16_t{1} : v; }

// The current volumes at the segment position, before a change that keeps
// the segment.
void settle_volumes(Guest& g, uint32_t e) {
  const int32_t pos = g.read(e, E::position);
  const int32_t len = g.read(e, E::segment_length);
  int16_t left, right;
  if (pos < len) {
    left = static_cast<int16_t>(guest::f32_to_s32(env_mixer_volume_at(
        g, g.read(e, E::current_left), pos, g.read(e, E::left_rate_int), g.read(e, E::left_rate_frac))));
    right = static_cast<int16_t>(guest::f32_to_s32(env_mixer_volume_at(
        g, g.read(e, E::current_right), pos, g.read(e, E::right_rate_int), g.read(e, E::right_rate_frac))));
  } else {
    const int16_t volume = g.read(e, E::volume);
    const int16_t pan = g.read(e, E::pan);
    left = scaled(volume, pan_gain(g, pan));
    right = scaled(volume, pan_gain(g, kPanGainEntries - 1 - pan));
    g.write(e, E::left_target, left);
    g.write(e, E::right_target, right);
    g.write(e, E::position, len);
  }
  g.write(e, E::current_left, not_zero(left));
  g.write(e, E::current_right, not_zero(right));
}

void start_full(Guest& g, uint32_t e, uint32_t u) {
  if (g.read(u, SynthUpdate::unity) != 0) env_mixer_param(g, e, FilterParam::UnityPitch, 0);
  env_mixer_param(g, e, FilterParam::SetWave, g.read(u, full_start::wave));
  env_mixer_param(g, e, FilterParam::Start, 0);
  g.write(e, E::first, 1);
  g.write(e, E::position, 0);
  g.write(e, E::segment_length, g.read(u, full_start::ramp));
  const int16_t volume = square_law(g.read(u, full_start::volume));
  const int16_t pan = g.read(u, full_start::pan);
  g.write(e, E::volume, volume);
  g.write(e, E::pan, pan);
  set_mix(g, e, g.read(u, full_start::mix));
  if (g.read(u, full_start::ramp) != 0) {
    g.write(e, E::current_left, 1);
    g.write(e, E::current_right, 1);
  } else {
    g.write(e, E::current_left, scaled(volume, pan_gain(g, pan)));
    g.write(e, E::current_right, scaled(volume, pan_gain(g, kPanGainEntries - 1 - pan)));
  }
  const uint32_t source = g.read(e, AudioFilter::source);
  if (source != 0) filter_param(g, source, FilterParam::SetPitch, g.read(u, SynthUpdate::value));
}

}  // namespace

/// 0x00297844 env_mixer_new: a0 mixer, a1 heap; stopped, volumes at 1.
void env_mixer_new(Guest& g, uint32_t e, uint32_t heap) {
  audio_filter_init(g, e, sym::env_mixer_pull, sym::env_mixer_param, kEnvMixerKind);
  g.write(e, E::state, heap_alloc(g, heap, 1, kEnvMixerStateBytes));
  g.write(e, E::first, 1);
  g.write(e, E::running, 0);
  g.write(e, E::volume, 1);
  g.write(e, E::current_left, 1);
  g.write(e, E::current_right, 1);
  g.write(e, E::left_target, 1);
  g.write(e, E::right_target, 1);
  g.write(e, E::left_rate_int, 1);
  g.write(e, E::left_rate_frac, 0);
  g.write(e, E::dry, 0);
  g.write(e, E::wet, 0);
  g.write(e, E::position, 0);
  g.write(e, E::segment_length, 0);
  g.write(e, E::pan, 0);
  g.write(e, E::updates, 0);
  g.write(e, E::last_update, 0);
  g.write(e, E::unk_44, 0);
}
GUEST_ROUTINE(env_mixer_new);

/// 0x00297990 env_mixer_pull: k samples from sample time t; a1 unused (the
/// mixer's input and outputs are its own offsets into the mix buffers).
uint32_t env_mixer_pull(Guest& g, uint32_t e, guest::Unread, int32_t k, int32_t t, uint32_t list) {
  guest::GuestFrame frame(g, 8);
  const uint32_t in_word = frame.addr(0);
  const uint32_t out_word = frame.addr(2);
  g.write_s16(in_word, 0);
  g.write_s16(out_word, 0);
  const uint32_t driver = audio_lib_globals.get(g) + AudioGlobals::synth;
  int32_t pos = t;

  for (uint32_t u = g.read(e, E::updates); u != 0; u = g.read(e, E::updates)) {
    const int32_t time = g.read(u, SynthUpdate::time);
    const int32_t n = time - pos;
    if (n > k) break;
    // The synthesizer's time stamps keep a stretch within the chunk.
    if (n < 0 || n > kChunkLimit) report_failure(g);
    pos = time;
    const uint32_t value = g.read(u, SynthUpdate::value);
    const auto type = static_cast<FilterParam>(g.read(u, SynthUpdate::type));
    switch (type) {
      case FilterParam::FreeVoice:
        g.write(value, SynthVoice::start_offset, 0);
        synth_release_voice(g, driver, value);
        break;
      case FilterParam::SetVolume:
      case FilterParam::SetPan:
      case FilterParam::SetMix:
        list = env_mixer_sub_frame(g, e, in_word, out_word, n, t, list);
        settle_volumes(g, e);
        if (type == FilterParam::SetPan) {
          g.write(e, E::pan, static_cast<int16_t>(value));
        } else if (type == FilterParam::SetVolume) {
          g.write(e, E::position, 0);
          g.write(e, E::volume, square_law(static_cast<int32_t>(value)));
          g.write(e, E::segment_length, g.read(u, SynthUpdate::ramp));
        } else {
          set_mix(g, e, static_cast<int32_t>(value));
        }
        g.write(e, E::first, 1);
        break;
      case FilterParam::StartVoiceFull: start_full(g, e, u); break;
      case FilterParam::StartVoice:
        if (g.read(u, SynthUpdate::unity) != 0) env_mixer_param(g, e, FilterParam::UnityPitch, 0);
        env_mixer_param(g, e, FilterParam::SetWave, value);
        env_mixer_param(g, e, FilterParam::Start, 0);
        break;
      case FilterParam::StopVoice:
        list = env_mixer_sub_frame(g, e, in_word, out_word, n, t, list);
        env_mixer_param(g, e, FilterParam::Reset, 0);
        break;
      default:
        list = env_mixer_sub_frame(g, e, in_word, out_word, n, t, list);
        env_mixer_param(g, e, type, value);
        break;
    }
    k -= n;
    g.write_s16(out_word, static_cast<int16_t>(g.s16(out_word) + 2 * n));
    const uint32_t next = g.read(u, SynthUpdate::next);
    g.write(e, E::updates, next);
    if (next == 0) g.write(e, E::last_update, 0);
    synth_update_free(g, u);
  }

  list = env_mixer_sub_frame(g, e, in_word, out_word, k, t, list);
  if (g.read(e, E::position) > g.read(e, E::segment_length)) g.write(e, E::position, g.read(e, E::segment_length));
  return list;
}
GUEST_ROUTINE(env_mixer_pull);

/// 0x00297EDC env_mixer_sub_frame: a1/a2 the s16 input and output words,
/// a3 n samples, stack t and the list; mixes n samples of a running voice.
uint32_t env_mixer_sub_frame(Guest& g, uint32_t e, uint32_t in_word, uint32_t out_word, int32_t n, int32_t t,
                             uint32_t list) {
  if (g.read(e, E::running) != 1 || n == 0) return list;
  const uint32_t source = g.read(e, AudioFilter::source);
  // The synthesizer always links the chain; a missing source is reported
  // and its pull left out rather than made through a null filter.
  if (source == 0) {
    report_failure(g);
  } else {
    list = filter_pull(g, source, in_word, n, t, list);
  }
  const uint32_t in = g.u16(in_word);
  const uint32_t out = g.u16(out_word);
  list = emit(g, list, cmd::set_buffer(in, DMEM_DRY_LEFT + out, 2u * static_cast<uint32_t>(n)));
  list = emit(g, list, cmd::set_buffer_aux(DMEM_DRY_RIGHT + out, DMEM_WET_LEFT + out, DMEM_WET_RIGHT + out));

  const uint32_t state = virtual_to_physical(g, g.read(e, E::state));
  if (g.read(e, E::first) != 0) {
    g.write(e, E::first, 0);
    guest::GuestFrame frame(g, 8);
    const uint32_t frac = frame.addr();
    const int16_t volume = g.read(e, E::volume);
    const int16_t pan = g.read(e, E::pan);
    const int32_t len = g.read(e, E::segment_length);
    const int16_t left_target = scaled(volume, pan_gain(g, pan));
    g.write(e, E::left_target, left_target);
    g.write(e, E::left_rate_int, env_mixer_rate(g, g.read(e, E::current_left), left_target, len, frac));
    g.write(e, E::left_rate_frac, g.u16(frac));
    const int16_t right_target = scaled(volume, pan_gain(g, kPanGainEntries - 1 - pan));
    g.write(e, E::right_target, right_target);
    g.write(e, E::right_rate_int, env_mixer_rate(g, g.read(e, E::current_right), right_target, len, frac));
    g.write(e, E::right_rate_frac, g.u16(frac));

    list = emit(g, list, cmd::volume_current_left(g.read(e, E::current_left)));
    list = emit(g, list, cmd::volume_current_right(g.read(e, E::current_right)));
    list =
        emit(g, list, cmd::volume_target_left(left_target, g.read(e, E::left_rate_int), g.read(e, E::left_rate_frac)));
    list = emit(g, list,
                cmd::volume_target_right(right_target, g.read(e, E::right_rate_int), g.read(e, E::right_rate_frac)));
    list = emit(g, list, cmd::volume_dry_wet(g.read(e, E::dry), g.read(e, E::wet)));
    list = emit(g, list, cmd::env_mix(kEnvMixFirst, state));
  } else {
    list = emit(g, list, cmd::env_mix(kEnvMixContinue, state));
  }
  g.write_s16(in_word, static_cast<int16_t>(g.s16(in_word) + 2 * n));
  g.write(e, E::position, g.read(e, E::position) + n);
  return list;
}
GUEST_ROUTINE(env_mixer_sub_frame);

/// 0x002981C8 env_mixer_rate: f12 start volume, f14 target (doubles), stack
/// segment length and the address of the u16 fraction; v0 the integer part
/// of the 16.16 factor that takes vol to tgt applied once per 8 samples.
int16_t env_mixer_rate(Guest& g, double vol, double tgt, int32_t len, uint32_t frac_out) {
  if (len == 0) {
    const bool rising = tgt >= vol;
    g.write_u16(frac_out, rising ? 0xFFFF : 0);
    return rising ? int16_t{0x7FFF} : int16_t{0};
  }
  if (tgt < kRateFloor) tgt = kRateFloor;
  if (vol <= kRateZero) vol = kRateFloor;
  // The game powers a table-driven split of tgt / vol; the host's pow gives
  // the same 16.16 result to within the last fraction bit.
  const double x = std::pow(tgt / vol, 8.0 / static_cast<double>(len));
  const auto integer = static_cast<int16_t>(guest::f64_to_s32(x));
  g.write_u16(frac_out, static_cast<uint16_t>(guest::f64_to_s32((x - integer) * kRateFractionScale)));
  return integer;
}
GUEST_ROUTINE(env_mixer_rate);

/// 0x00298418 env_mixer_param: queues updates, keeps the source and the
/// running state, passes the rest down the chain.
void env_mixer_param(Guest& g, uint32_t e, FilterParam code, uint32_t value) {
  const uint32_t source = g.read(e, AudioFilter::source);
  auto pass_on = [&](FilterParam c, uint32_t v) {
    if (source != 0) filter_param(g, source, c, v);
  };
  switch (code) {
    case FilterParam::AddUpdate: {
      const uint32_t last = g.read(e, E::last_update);
      if (last != 0) {
        g.write(last, SynthUpdate::next, value);
      } else {
        g.write(e, E::updates, value);
      }
      g.write(e, E::last_update, value);
      break;
    }
    case FilterParam::SetSource: g.write(e, AudioFilter::source, value); break;
    case FilterParam::Reset:
      g.write(e, E::first, 1);
      g.write(e, E::running, 0);
      g.write(e, E::volume, 1);
      pass_on(FilterParam::Reset, 0);
      break;
    case FilterParam::Start:
      g.write(e, E::running, 1);
      pass_on(FilterParam::Start, 0);
      break;
    default: pass_on(code, value); break;
  }
}
GUEST_ROUTINE(env_mixer_param);

/// 0x002984E8 env_mixer_volume_at: f12 volume, a1 samples, a2/a3 the 16.16
/// rate; f0 the volume after the samples' whole 8-sample frames.
float env_mixer_volume_at(Guest&, float vol, int32_t n, int16_t rate_int, uint16_t rate_frac) {
  auto frames = static_cast<uint32_t>(n >> 3);
  if (frames == 0) return vol;
  float base = static_cast<float>((static_cast<int32_t>(rate_int) << 16) + rate_frac) * kRateScale;
  float power = 1.0f;
  for (; frames != 0; frames >>= 1) {
    if (frames & 1) power *= base;
    base *= base;
  }
  return vol * power;
}
GUEST_ROUTINE(env_mixer_volume_at);

/// 0x00298560 func_00298560: f12 value (double), a2 the address of an s32.
/// Splits the value into mantissa and exponent, value = mantissa x 2^exponent
/// with 0.5 <= |mantissa| < 1: f0 the mantissa, the exponent written through
/// a2. Zero, infinity and NaN come back as they are, with exponent 0. Nothing
/// in the game calls it; the rate above keeps its own copy of the split.
double func_00298560(Guest& g, double value, uint32_t exponent_out) {
  int exponent = 0;
  const double mantissa = std::isfinite(value) ? std::frexp(value, &exponent) : value;
  g.write_s32(exponent_out, exponent);
  return mantissa;
}
GUEST_ROUTINE(func_00298560);

/// 0x00298614 func_00298614: f12 mantissa (double), a2 exponent (s32); f0
/// mantissa x 2^exponent, the inverse of the split. Nothing in the game calls it.
double func_00298614(Guest&, double mantissa, int32_t exponent) { return std::ldexp(mantissa, exponent); }
GUEST_ROUTINE(func_00298614);

}  // namespace game::audiolib
