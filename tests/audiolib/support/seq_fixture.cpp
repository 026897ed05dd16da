#include "tests/audiolib/support/seq_fixture.h"

#include <cmath>

#include "game/audiolib/audio_lib.h"
#include "game/audiolib/seq.h"
#include "game/audiolib/sound_bank.h"

namespace audiotest {

using namespace game::audiolib;
using guest::Guest;

void write_seq_constants(tftest::DataImageWriter d) {
  namespace c = seq_data;
  for (auto k : {c::quarters_numerator, c::midi_quarters_numerator, c::neutral_pitch_osc, c::cents_start,
                 c::init_bend_ratio, c::reset_bend_ratio})
    d.put(k, 1.0f);
  d.put(c::neutral_volume_osc, 127.0f);
  d.put(c::cent_up, static_cast<float>(std::pow(2.0, 1.0 / 1200.0)));
  d.put(c::cent_down, static_cast<float>(std::pow(2.0, -1.0 / 1200.0)));
  for (auto k : {c::ticks_to_seconds_scale, c::midi_ticks_to_seconds_scale}) d.put(k, 1000000.0f);
  for (auto k : {c::seconds_to_ticks_scale, c::midi_seconds_to_ticks_scale}) d.put(k, 1000000.0f);
}

uint32_t BankBuilder::take(uint32_t bytes) {
  uint32_t at = m_next;
  m_next += (bytes + 15) & ~15u;
  m_g.fill(at, 0, bytes);
  return at;
}

uint32_t BankBuilder::sound(const SoundDesc& s) {
  const uint32_t env = take(0x10);
  m_g.write(env, SoundEnvelope::attack_time, s.attack);
  m_g.write(env, SoundEnvelope::decay_time, s.decay);
  m_g.write(env, SoundEnvelope::release_time, s.release);
  m_g.write(env, SoundEnvelope::attack_volume, s.attack_volume);
  m_g.write(env, SoundEnvelope::decay_volume, s.decay_volume);
  const uint32_t map = take(0x08);
  m_g.write(map, KeyMap::velocity_min, s.velocity_min);
  m_g.write(map, KeyMap::velocity_max, s.velocity_max);
  m_g.write(map, KeyMap::key_min, s.key_min);
  m_g.write(map, KeyMap::key_max, s.key_max);
  m_g.write(map, KeyMap::base_key, s.base_key);
  m_g.write(map, KeyMap::detune, static_cast<int8_t>(s.detune));
  const uint32_t sound = take(0x10);
  m_g.write(sound, Sound::envelope, env);
  m_g.write(sound, Sound::key_map, map);
  m_g.write(sound, Sound::wave, s.wave);
  m_g.write(sound, Sound::pan, s.pan);
  m_g.write(sound, Sound::volume, s.volume);
  return sound;
}

uint32_t BankBuilder::instrument(const std::vector<uint32_t>& sounds, const InstrumentDesc& desc) {
  const uint32_t inst = take(Instrument::sounds + 4 * static_cast<uint32_t>(sounds.size()));
  m_g.write(inst, Instrument::volume, desc.volume);
  m_g.write(inst, Instrument::pan, desc.pan);
  m_g.write(inst, Instrument::priority, desc.priority);
  for (uint32_t i = 0; i < 4; i++) {
    m_g.write_u8(inst + Instrument::volume_osc + i, desc.volume_osc[i]);
    m_g.write_u8(inst + Instrument::pitch_osc + i, desc.pitch_osc[i]);
  }
  m_g.write(inst, Instrument::bend_range, desc.bend_range);
  m_g.write(inst, Instrument::sound_count, static_cast<int16_t>(sounds.size()));
  for (uint32_t i = 0; i < sounds.size(); i++) m_g.write_u32(inst + Instrument::sounds + 4 * i, sounds[i]);
  return inst;
}

uint32_t BankBuilder::bank(const std::vector<uint32_t>& instruments, uint32_t percussion) {
  const uint32_t b = take(SoundBank::instruments + 4 * static_cast<uint32_t>(instruments.size()));
  m_g.write(b, SoundBank::instrument_count, static_cast<int16_t>(instruments.size()));
  m_g.write(b, SoundBank::percussion, percussion);
  for (uint32_t i = 0; i < instruments.size(); i++) m_g.write_u32(b + SoundBank::instruments + 4 * i, instruments[i]);
  return b;
}

void write_cseq_data(Guest& g, uint32_t at, const std::vector<std::vector<uint8_t>>& tracks, uint32_t division) {
  g.fill(at, 0, 0x44);
  g.write_u32(at + CompactSequenceData::division, division);
  uint32_t offset = 0x44;
  for (uint32_t i = 0; i < tracks.size(); i++) {
    if (tracks[i].empty()) continue;
    g.write_u32(at + 4 * i, offset);
    for (uint8_t b : tracks[i]) g.write_u8(at + offset++, b);
    offset = (offset + 3) & ~3u;
  }
}

std::vector<Pending> pending_events(const Guest& g, uint32_t queue) {
  std::vector<Pending> out;
  int32_t due = 0;
  for (uint32_t item = g.read(queue + AudioEventQueue::pending, AudioLink::next); item != 0 && out.size() < 512;
       item = g.read(item, AudioLink::next)) {
    due += g.read(item, AudioEventItem::delta);
    const uint32_t e = item + AudioEventItem::event;
    out.push_back({item, g.read(e, AudioEvent::type), due, g.u32(e + AudioEvent::payload)});
  }
  return out;
}

int free_items(const Guest& g, uint32_t queue) {
  int n = 0;
  for (uint32_t item = g.read(queue + AudioEventQueue::free_list, AudioLink::next); item != 0 && n < 4096;
       item = g.read(item, AudioLink::next))
    n++;
  return n;
}

}  // namespace audiotest
