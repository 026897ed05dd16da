// The filter head every stage begins with (0x00298638) and the calls
// through a filter's pointers.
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
