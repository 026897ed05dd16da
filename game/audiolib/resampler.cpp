// The resampler (0x00297774, 0x002987C8, 0x00298988): converts a voice's
// samples from the wave's rate to the output rate by the pitch ratio.
#include <bit>

#include "game/audiolib/audio_lib.h"
#include "game/audiolib/platform_calls.h"
#include "game/audiolib/sym.h"
#include "game/audiolib/voice_chain.h"
#include "game/guest/registry.h"
#include "game/records/audiolib/audio_cmd.h"
#include "game/records/audiolib/signal_constants.h"
#include "lib/guest/numeric.h"

namespace game::audiolib {

/// 0x00297774 resampler_new: a0 resampler, a1 heap; stopped, at unity ratio.
void resampler_new(Guest& g, uint32_t r, uint32_t heap) {
  audio_filter_init(g, r, sym::resampler_pull, sym::resampler_param, kResamplerKind);
  g.write(r, Resampler::state, heap_alloc(g, heap, 1, kResamplerStateBytes));
  g.write(r, Resampler::ratio, kUnityRatio);
  g.write(r, Resampler::fraction, 0.0f);
  g.write(r, Resampler::first, 1);
  g.write(r, Resampler::running, 0);
  g.write(r, Resampler::unity, 0);
  g.write(r, Resampler::unk_28, 0);
  g.write(r, Resampler::unk_2C, 0);
}
GUEST_ROUTINE(resampler_new);

/// 0x002987C8 resampler_pull: a1 the s16 DMEM address the k output samples
/// go to (not advanced here); pulls the source into DMEM_VOICE_IN, which the
/// load filter may move forward.
uint32_t resampler_pull(Guest& g, uint32_t r, uint32_t out_word, int32_t k, int32_t t, uint32_t list) {
  if (k == 0) return list;
  guest::GuestFrame frame(g, 8);
  const uint32_t in_word = frame.addr();
  g.write_s16(in_word, static_cast<int16_t>(DMEM_VOICE_IN));
  const uint32_t source = g.read(r, AudioFilter::source);
  const uint32_t out = g.u16(out_word);
  const uint32_t bytes = 2u * static_cast<uint32_t>(k);

  if (g.read(r, Resampler::unity) != 0) {
    list = filter_pull(g, source, in_word, k, t, list);
    return emit(g, list, cmd::move(cmd::Low24::get(static_cast<uint32_t>(g.s16(in_word))), out, bytes));
  }

  const float scale = pitch_scale.get(g);
  float ratio = g.read(r, Resampler::ratio);
  if (ratio > kMaxRatio) ratio = kMaxRatio;
  ratio = static_cast<float>(guest::f32_to_s32(ratio * scale)) * kInversePitchScale;
  g.write(r, Resampler::ratio, ratio);

  const float need = g.read(r, Resampler::fraction) + static_cast<float>(k) * ratio;
  const int32_t n = guest::f32_to_s32(need);
  g.write(r, Resampler::fraction, need - static_cast<float>(n));

  list = filter_pull(g, source, in_word, n, t, list);
  list = emit(g, list, cmd::set_buffer(g.u16(in_word), out, bytes));
  const uint32_t pitch = cmd::Low16::get(static_cast<uint32_t>(guest::f32_to_s32(ratio * scale)));
  const uint32_t flags = static_cast<uint32_t>(g.read(r, Resampler::first)) & 0xFF;
  list = emit(g, list, cmd::resample(flags, pitch, virtual_to_physical(g, g.read(r, Resampler::state))));
  g.write(r, Resampler::first, 0);
  return list;
}
GUEST_ROUTINE(resampler_pull);

/// 0x00298988 resampler_param: keeps the pitch codes, passes the rest on.
void resampler_param(Guest& g, uint32_t r, FilterParam code, uint32_t value) {
  const uint32_t source = g.read(r, AudioFilter::source);
  auto pass_on = [&](FilterParam c, uint32_t v) {
    if (source != 0) filter_param(g, source, c, v);
  };
  switch (code) {
    case FilterParam::SetSource: g.write(r, AudioFilter::source, value); break;
    case FilterParam::Reset:
      g.write(r, Resampler::fraction, 0.0f);
      g.write(r, Resampler::first, 1);
      g.write(r, Resampler::running, 0);
      g.write(r, Resampler::unity, 0);
      pass_on(FilterParam::Reset, 0);
      break;
    case FilterParam::SetPitch: g.write(r, Resampler::ratio, std::bit_cast<float>(value)); break;
    case FilterParam::UnityPitch: g.write(r, Resampler::unity, 1); break;
    case FilterParam::Start:
      g.write(r, Resampler::running, 1);
      pass_on(FilterParam::Start, 0);
      break;
    default: pass_on(code, value); break;
  }
}
GUEST_ROUTINE(resampler_param);

}  // namespace game::audiolib
