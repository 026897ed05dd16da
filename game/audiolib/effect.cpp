// The effect delay network (0x00297178 .. 0x00299708). Delay-line positions
// are guest addresses of s16 samples; the line wraps at base + 2 x length.
#include "game/audiolib/effect.h"

#include <cmath>
#include <cstdlib>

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

using F = EffectFilter;
using T = DelayTap;
namespace P = effect_params;

// Gains of the fold of the wet pair to mono: left x 0.707 (as 1 + gain), plus right x 0.707.
inline constexpr int16_t kFoldLeftGain = static_cast<int16_t>(0xDA83);
inline constexpr int16_t kFoldRightGain = 0x5A82;

uint32_t bytes_of(int32_t samples) { return 2u * static_cast<uint32_t>(samples); }

uint32_t line_end(const Guest& g, uint32_t fx) { return g.read(fx, F::base) + bytes_of(g.read(fx, F::length)); }

uint32_t param_table(const Guest& g, uint32_t config) {
  const uint8_t type = g.read(config, SynthConfig::effect_type);
  if (type >= 1 && type <= std::size(P::by_type)) return P::by_type[type - 1];
  if (type == P::kCustomType) return g.read(config, SynthConfig::effect_params);
  return P::fallback;
}

float mod_step(int32_t rate, int32_t output_rate) {
  return 2.0f * static_cast<float>(rate) * kEffectRateUnit / static_cast<float>(output_rate);
}

uint32_t tap_span(const Guest& g, uint32_t tap) { return g.read(tap, T::output_offset) - g.read(tap, T::input_offset); }

// The split of a delay-line range at the line's end, shared by loads and saves.
struct Split {
  uint32_t pos;
  bool wraps;
  uint32_t before;  // bytes up to the end
  uint32_t after;   // samples from the base
};

Split split_at_end(const Guest& g, uint32_t fx, uint32_t pos, int32_t k) {
  if (pos < g.read(fx, F::base)) pos += bytes_of(g.read(fx, F::length));
  const uint32_t end = line_end(g, fx);
  if (pos + bytes_of(k) > end) return {pos, true, (end - pos) & ~1u, (pos + bytes_of(k) - end) / 2};
  return {pos, false, 0, 0};
}

}  // namespace

/// 0x00297178 effect_init: a0 effect, a1 SynthConfig, a2 heap; the taps from
/// the parameter table of the configuration's effect type.
void effect_init(Guest& g, uint32_t fx, uint32_t config, uint32_t heap) {
  audio_filter_init(g, fx, 0, sym::effect_param, kEffectKind);
  g.write(fx, AudioFilter::pull, sym::effect_pull);
  g.write(fx, F::param_change, sym::effect_set_param);

  const uint32_t p = param_table(g, config);
  auto word = [&](uint32_t i) { return g.s32(p + 4 * i); };
  const uint8_t count = static_cast<uint8_t>(word(0));
  const int32_t length = word(1);
  g.write(fx, F::tap_count, count);
  g.write(fx, F::length, length);
  const uint32_t taps = heap_alloc(g, heap, count, T::size);
  g.write(fx, F::taps, taps);
  const uint32_t base = heap_alloc(g, heap, length, 2);
  g.write(fx, F::base, base);
  g.write(fx, F::write_pos, base);
  // deviation: the console counts the clear in 16 bits, which never ends for
  // a line of 65536 samples or more; we clear the whole line.
  for (int32_t i = 0; i < length; i++) g.write_s16(base + bytes_of(i), 0);

  const int32_t output_rate = g.read(config, SynthConfig::output_rate);
  for (uint32_t i = 0, j = P::kFirstTapWord; i < count; i++, j += P::kTapWords) {
    const uint32_t tap = taps + i * T::size;
    g.write(tap, T::input_offset, static_cast<uint32_t>(word(j + P::kInputOffset)));
    g.write(tap, T::output_offset, static_cast<uint32_t>(word(j + P::kOutputOffset)));
    g.write(tap, T::feedback, static_cast<int16_t>(word(j + P::kFeedback)));
    g.write(tap, T::feed_forward, static_cast<int16_t>(word(j + P::kFeedForward)));
    g.write(tap, T::gain, static_cast<int16_t>(word(j + P::kGain)));
    if (word(j + P::kModRate) != 0) {
      g.write(tap, T::mod_step, mod_step(word(j + P::kModRate), output_rate));
      g.write(tap, T::mod_depth,
              kEffectDepthUnit * static_cast<float>(tap_span(g, tap)) * static_cast<float>(word(j + P::kModDepth)));
      g.write(tap, T::mod_offset, 0);
      g.write(tap, T::mod_phase, kEffectPhaseStart);
      const uint32_t mod = heap_alloc(g, heap, 1, Resampler::size);
      g.write(mod, Resampler::state, heap_alloc(g, heap, 1, kResamplerStateBytes));
      g.write(mod, Resampler::fraction, 0.0f);
      g.write(mod, Resampler::first, 1);
      g.write(tap, T::modulator, mod);
    } else {
      g.write(tap, T::modulator, 0);
    }
    if (word(j + P::kLowPassCutoff) != 0) {
      const uint32_t lp = heap_alloc(g, heap, 1, LowPassFilter::size);
      g.write(lp, LowPassFilter::state, heap_alloc(g, heap, 1, kLowPassStateBytes));
      g.write(lp, LowPassFilter::cutoff, static_cast<int16_t>(word(j + P::kLowPassCutoff)));
      low_pass_init(g, lp);
      g.write(tap, T::low_pass, lp);
    } else {
      g.write(tap, T::low_pass, 0);
    }
  }
}
GUEST_ROUTINE(effect_init);

/// 0x002978F4 low_pass_init: a0 LowPassFilter; coefficient n (9..15) is
/// 0x4000 (f / 0x4000)^(n - 7) with f half the cut-off.
void low_pass_init(Guest& g, uint32_t lp) {
  g.write(lp, LowPassFilter::first, 1);
  const int16_t f = static_cast<int16_t>(g.read(lp, LowPassFilter::cutoff) >> 1);
  g.write(lp, LowPassFilter::gain, static_cast<int16_t>(0x4000 - f));
  const uint32_t coef = lp + LowPassFilter::coefficients;
  for (uint32_t n = 0; n < 8; n++) g.write_s16(coef + 2 * n, 0);
  g.write_s16(coef + 2 * 8, f);
  const double u = f * kLowPassInvScale;
  double c = u;
  for (uint32_t n = 9; n < kLowPassCoefficients; n++) {
    c = c * u;
    g.write_s16(coef + 2 * n, static_cast<int16_t>(guest::f64_to_s32(c * kLowPassScale)));
  }
}
GUEST_ROUTINE(low_pass_init);

/// 0x00298A48 effect_pull: the aux bus's chunk, then the delay line and its
/// taps; the result replaces both wet buffers.
uint32_t effect_pull(Guest& g, uint32_t fx, uint32_t buffer_word, int32_t k, int32_t t, uint32_t list) {
  const uint32_t source = g.read(fx, AudioFilter::source);
  if (source == 0) report_failure(g);
  list = filter_pull(g, source, buffer_word, k, t, list);
  const uint32_t bytes = bytes_of(k);
  list = emit(g, list, cmd::set_buffer(0, 0, bytes));
  list = emit(g, list, cmd::mix(kFoldLeftGain, DMEM_WET_LEFT, DMEM_WET_LEFT));
  list = emit(g, list, cmd::mix(kFoldRightGain, DMEM_WET_RIGHT, DMEM_WET_LEFT));
  const uint32_t wp = g.read(fx, F::write_pos);
  list = effect_save_delay(g, fx, wp, DMEM_WET_LEFT, k, list);
  list = emit(g, list, cmd::clear(DMEM_WET_RIGHT, bytes));

  uint32_t in = DMEM_SCRATCH;
  uint32_t out = DMEM_VOICE_IN;
  uint32_t remembered = 0;
  const uint32_t taps = g.read(fx, F::taps);
  for (uint32_t i = 0; i < g.read(fx, F::tap_count); i++) {
    const uint32_t d = taps + i * T::size;
    const uint32_t in_pos = wp - 2 * g.read(d, T::input_offset);
    const uint32_t out_pos = wp - 2 * g.read(d, T::output_offset);
    const bool modulated = g.read(d, T::modulator) != 0;
    const uint32_t lp = g.read(d, T::low_pass);
    if (in_pos == remembered) {
      std::swap(in, out);
    } else {
      list = effect_load_delay(g, fx, in_pos, in, k, list);
    }
    list = effect_load_tap_output(g, fx, d, out, k, list);
    if (const int16_t ff = g.read(d, T::feed_forward); ff != 0) {
      list = emit(g, list, cmd::mix(ff, in, out));
      if (!modulated && lp == 0) list = effect_save_delay(g, fx, out_pos, out, k, list);
    }
    if (const int16_t fb = g.read(d, T::feedback); fb != 0) {
      list = emit(g, list, cmd::mix(fb, out, in));
      list = effect_save_delay(g, fx, in_pos, in, k, list);
    }
    if (lp != 0) list = effect_low_pass(g, lp, out, k, list);
    if (!modulated) list = effect_save_delay(g, fx, out_pos, out, k, list);
    if (const int16_t gain = g.read(d, T::gain); gain != 0) list = emit(g, list, cmd::mix(gain, out, DMEM_WET_RIGHT));
    //! faithful: counted forward, so ordinary offsets never match the next tap's input.
    remembered = wp + 2 * g.read(d, T::output_offset);
  }

  uint32_t next = wp + bytes;
  if (next > line_end(g, fx)) next -= bytes_of(g.read(fx, F::length));
  g.write(fx, F::write_pos, next);
  return emit(g, list, cmd::move(DMEM_WET_RIGHT, DMEM_WET_LEFT, bytes));
}
GUEST_ROUTINE(effect_pull);

/// 0x00298DEC effect_set_param: a1 index (2 + 8 x tap + field), a2 the s32
/// value; indices 0 and 1 change nothing. The tap is not checked.
void effect_set_param(Guest& g, uint32_t fx, int32_t index, uint32_t value_ptr) {
  const int32_t v = g.s32(value_ptr);
  const int32_t c = index - static_cast<int32_t>(P::kFirstTapWord);
  const int32_t field = c % static_cast<int32_t>(P::kTapWords);
  if (field < 0) return;
  const uint32_t tap = g.read(fx, F::taps) + static_cast<uint32_t>(c / static_cast<int32_t>(P::kTapWords)) * T::size;
  switch (static_cast<P::TapWord>(field)) {
    case P::kInputOffset: g.write(tap, T::input_offset, static_cast<uint32_t>(v) & ~7u); break;
    case P::kOutputOffset: g.write(tap, T::output_offset, static_cast<uint32_t>(v) & ~7u); break;
    case P::kFeedback: g.write(tap, T::feedback, static_cast<int16_t>(v)); break;
    case P::kFeedForward: g.write(tap, T::feed_forward, static_cast<int16_t>(v)); break;
    case P::kGain: g.write(tap, T::gain, static_cast<int16_t>(v)); break;
    case P::kModRate: {
      const uint32_t driver = audio_lib_globals.get(g) + AudioGlobals::synth;
      g.write(tap, T::mod_step, mod_step(v, g.read(driver, SynthDriver::output_rate)));
      break;
    }
    case P::kModDepth:
      g.write(tap, T::mod_depth, static_cast<float>(tap_span(g, tap)) * kEffectDepthUnit * static_cast<float>(v));
      break;
    case P::kLowPassCutoff:
      if (const uint32_t lp = g.read(tap, T::low_pass); lp != 0) {
        g.write(lp, LowPassFilter::cutoff, static_cast<int16_t>(v));
        low_pass_init(g, lp);
      }
      break;
    default: break;
  }
}
GUEST_ROUTINE(effect_set_param);

/// 0x00298FC8 effect_load_tap_output: the tap's output samples into DMEM
/// buffer; a modulated tap reads them resampled around its drifting position.
uint32_t effect_load_tap_output(Guest& g, uint32_t fx, uint32_t d, uint32_t buffer, int32_t k, uint32_t list) {
  const uint32_t wp = g.read(fx, F::write_pos);
  const uint32_t mod = g.read(d, T::modulator);
  if (mod == 0) return effect_load_delay(g, fx, wp - 2 * g.read(d, T::output_offset), buffer, k, list);

  const auto length = static_cast<int32_t>(tap_span(g, d));
  const float drift = effect_modulation(g, d, k);
  const float scale = pitch_scale.get(g);
  const int32_t q = guest::f32_to_s32(drift / static_cast<float>(length) * scale);
  const float ratio = kUnityRatio - static_cast<float>(q) / scale;
  const float need = g.read(mod, Resampler::fraction) + ratio * static_cast<float>(k);
  const int32_t n = guest::f32_to_s32(need);
  g.write(mod, Resampler::fraction, need - static_cast<float>(n));

  const uint32_t pos = wp - 2 * (g.read(d, T::output_offset) - static_cast<uint32_t>(g.read(d, T::mod_offset)));
  const uint32_t align = (pos >> 1) & 3;
  list = effect_load_delay(g, fx, pos - 2 * align, DMEM_MOD_IN, n + static_cast<int32_t>(align), list);
  list = emit(g, list, cmd::set_buffer(DMEM_MOD_IN + 2 * align, buffer, bytes_of(k)));
  const uint32_t pitch = cmd::Low16::get(static_cast<uint32_t>(guest::f32_to_s32(ratio * scale)));
  const uint32_t flags = static_cast<uint32_t>(g.read(mod, Resampler::first)) & 0xFF;
  list = emit(g, list, cmd::resample(flags, pitch, virtual_to_physical(g, g.read(mod, Resampler::state))));
  g.write(mod, Resampler::first, 0);
  g.write(d, T::mod_offset, g.read(d, T::mod_offset) + n - k);
  return list;
}
GUEST_ROUTINE(effect_load_tap_output);

/// 0x002991C0 effect_save_delay: k samples of DMEM buffer into the line at
/// pos, in two parts when they pass its end.
uint32_t effect_save_delay(Guest& g, uint32_t fx, uint32_t pos, uint32_t buffer, int32_t k, uint32_t list) {
  const Split s = split_at_end(g, fx, pos, k);
  if (s.wraps) {
    list = emit(g, list, cmd::set_buffer(0, buffer, s.before));
    list = emit(g, list, cmd::save(virtual_to_physical(g, s.pos)));
    list = emit(g, list, cmd::set_buffer(0, buffer + s.before, 2 * (s.after & 0x7FFF)));
    return emit(g, list, cmd::save(virtual_to_physical(g, g.read(fx, F::base))));
  }
  list = emit(g, list, cmd::set_buffer(0, buffer, bytes_of(k)));
  return emit(g, list, cmd::save(virtual_to_physical(g, s.pos)));
}
GUEST_ROUTINE(effect_save_delay);

/// 0x00299330 effect_param: keeps its source; other codes are ignored.
void effect_param(Guest& g, uint32_t fx, FilterParam code, uint32_t value) {
  if (code == FilterParam::SetSource) g.write(fx, AudioFilter::source, value);
}
GUEST_ROUTINE(effect_param);

/// 0x00299344 effect_load_delay: k samples of the line at pos into DMEM
/// buffer, in two parts when they pass its end; leaves the byte count at 2k.
uint32_t effect_load_delay(Guest& g, uint32_t fx, uint32_t pos, uint32_t buffer, int32_t k, uint32_t list) {
  const Split s = split_at_end(g, fx, pos, k);
  if (s.wraps) {
    list = emit(g, list, cmd::set_buffer(buffer, 0, s.before));
    list = emit(g, list, cmd::load(virtual_to_physical(g, s.pos)));
    list = emit(g, list, cmd::set_buffer(buffer + s.before, 0, cmd::Low16::get(2 * s.after)));
    list = emit(g, list, cmd::load(virtual_to_physical(g, g.read(fx, F::base))));
  } else {
    list = emit(g, list, cmd::set_buffer(buffer, 0, bytes_of(k)));
    list = emit(g, list, cmd::load(virtual_to_physical(g, s.pos)));
  }
  return emit(g, list, cmd::set_buffer(0, 0, bytes_of(k)));
}
GUEST_ROUTINE(effect_load_delay);

/// 0x002994B4 effect_low_pass: a0 LowPassFilter, a1 DMEM buffer filtered in place.
uint32_t effect_low_pass(Guest& g, uint32_t lp, uint32_t buffer, int32_t k, uint32_t list) {
  list = emit(g, list, cmd::set_buffer(buffer, buffer, bytes_of(k)));
  list =
      emit(g, list,
           cmd::load_table(bytes_of(kLowPassCoefficients), virtual_to_physical(g, lp + LowPassFilter::coefficients)));
  list = emit(g, list,
              cmd::pole_filter(static_cast<uint32_t>(g.read(lp, LowPassFilter::first)) & 0xFF,
                               static_cast<uint16_t>(g.read(lp, LowPassFilter::gain)),
                               virtual_to_physical(g, g.read(lp, LowPassFilter::state))));
  g.write(lp, LowPassFilter::first, 0);
  return list;
}
GUEST_ROUTINE(effect_low_pass);

/// 0x00299558 effect_modulation: a0 tap, a1 samples; f0 the chunk's drift:
/// the sawtooth phase's magnitude, a triangle, about its mid-point.
float effect_modulation(Guest& g, uint32_t d, int32_t k) {
  float phase = g.read(d, T::mod_phase) + static_cast<float>(k) * g.read(d, T::mod_step);
  if (phase > kEffectPhaseBound) phase -= kEffectPhaseSpan;
  g.write(d, T::mod_phase, phase);
  return (std::fabs(phase) - kEffectPhaseMid) * g.read(d, T::mod_depth);
}
GUEST_ROUTINE(effect_modulation);

/// 0x00299708 synth_effect_new: a0 driver, a1 aux bus index, a2 config, a3
/// heap; the bus's embedded effect, fed by the bus and feeding the main bus.
uint32_t synth_effect_new(Guest& g, uint32_t driver, int32_t bus, uint32_t config, uint32_t heap) {
  const uint32_t aux = g.read(driver, SynthDriver::aux_bus) + static_cast<uint32_t>(bus) * AuxBus::size;
  const uint32_t fx = aux + AuxBus::effect;
  effect_init(g, fx, config, heap);
  filter_param(g, fx, FilterParam::SetSource, aux);
  filter_param(g, g.read(driver, SynthDriver::main_bus), FilterParam::AddSource, fx);
  return fx;
}
GUEST_ROUTINE(synth_effect_new);

}  // namespace game::audiolib
