// The filter head every stage begins with, a voice's load-filter creation
// (0x0029760C, 0x00298638), and the calls through a filter's pointers.
#include "game/audiolib/audio_lib.h"
#include "game/audiolib/synth.h"
#include "game/audiolib/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"

namespace game::audiolib {

void filter_param(Guest& g, uint32_t filter, FilterParam code, uint32_t value) {
  guest::call_guest(g, g.read(filter, AudioFilter::param), filter, code, value);
}

uint32_t filter_pull(Guest& g, uint32_t filter, uint32_t buffer_word, int32_t samples, int32_t time, uint32_t list) {
  return guest::call_guest<uint32_t>(g, g.read(filter, AudioFilter::pull), filter, buffer_word, samples, time, list);
}

/// 0x0029760C load_filter_new: a0 the voice's LoadFilter, a1 DMA factory
/// (guest code), a2 heap. The factory gets the address of the filter's
/// callback state and answers the sample-fetch callback.
void load_filter_new(Guest& g, uint32_t filter, uint32_t dma_factory, uint32_t heap) {
  audio_filter_init(g, filter, sym::adpcm_pull, sym::load_filter_param, kLoadFilterKind);
  g.write(filter, LoadFilter::state, heap_alloc(g, heap, 1, kDecoderStateBytes));
  g.write(filter, LoadFilter::loop_state, heap_alloc(g, heap, 1, kDecoderStateBytes));
  g.write(filter, LoadFilter::dma, guest::call_guest<uint32_t>(g, dma_factory, filter + LoadFilter::dma_state.off));
  g.write(filter, LoadFilter::lastsam, 0);
  g.write(filter, LoadFilter::first, 1);
  g.write(filter, LoadFilter::memin, 0);
}
GUEST_ROUTINE(load_filter_new);

/// 0x00298638 audio_filter_init: a0 filter, a1 pull, a2 parameter operation,
/// a3 kind; no source.
void audio_filter_init(Guest& g, uint32_t filter, uint32_t pull, uint32_t param, int32_t kind) {
  g.write(filter, AudioFilter::source, 0);
  g.write(filter, AudioFilter::pull, pull);
  g.write(filter, AudioFilter::param, param);
  g.write(filter, AudioFilter::unk_0C, 0);
  g.write(filter, AudioFilter::unk_0E, 0);
  g.write(filter, AudioFilter::kind, kind);
}
GUEST_ROUTINE(audio_filter_init);

}  // namespace game::audiolib
