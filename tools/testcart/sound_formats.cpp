/*
 * Serialises sound test data into the big-endian records that the audio library and sound manager
 * read. Two styles of output run side by side: bank records go through a Sink at guest addresses,
 * where wider writes break down into put_u8 calls, while sequences and the manager's tables are
 * built as Blobs by appending. BankWriter returns the address of every record it lays down, and
 * parents store those addresses, so a bank is built from the leaves up: waves, sounds,
 * instruments, banks, then the bank file. CseqTrack collects plain bytes with a storage kind for
 * each, and its bytes() compresses them and patches loop offsets; cseq_data then joins finished
 * tracks.
 */
#include "tools/testcart/sound_formats.h"

#include <bit>
#include <cmath>
#include <numbers>

#include "game/audiolib/seq.h"
#include "game/audiolib/voice_chain.h"
#include "game/audiolib/wave.h"
#include "game/records/audiolib/sound_bank.h"

namespace testcart {

using namespace game::audiolib;

void Sink::put_u16(uint32_t addr, uint16_t v) {
  put_u8(addr, static_cast<uint8_t>(v >> 8));
  put_u8(addr + 1, static_cast<uint8_t>(v));
}

void Sink::put_u32(uint32_t addr, uint32_t v) {
  put_u16(addr, static_cast<uint16_t>(v >> 16));
  put_u16(addr + 2, static_cast<uint16_t>(v));
}

void Sink::put_f32(uint32_t addr, float v) { put_u32(addr, std::bit_cast<uint32_t>(v)); }

void Sink::put_bytes(uint32_t addr, const Blob& bytes) {
  for (size_t i = 0; i < bytes.size(); i++) put_u8(addr + static_cast<uint32_t>(i), bytes[i]);
}

// The terminator goes right after the last character, so the text takes size + 1 bytes and an
// empty string writes a lone zero.
void Sink::put_text(uint32_t addr, const std::string& text) {
  put_bytes(addr, Blob(text.begin(), text.end()));
  put_u8(addr + static_cast<uint32_t>(text.size()), 0);
}

void BlobSink::put_u8(uint32_t addr, uint8_t v) {
  // The address must not lie below m_base, since the unsigned difference would wrap to a huge
  // index.
  const uint32_t at = addr - m_base;
  // Writes may come in any order; a gap left by a jump ahead is filled with zeros.
  if (at >= m_bytes.size()) m_bytes.resize(at + 1, 0);
  m_bytes[at] = v;
}

// Reads through at(), so a word that runs past the end of the blob throws std::out_of_range.
uint32_t get_be32(const Blob& b, size_t at) {
  return uint32_t{b.at(at)} << 24 | uint32_t{b.at(at + 1)} << 16 | uint32_t{b.at(at + 2)} << 8 | b.at(at + 3);
}

// --- sound banks ---

uint32_t BankWriter::take(uint32_t bytes) {
  const uint32_t at = m_next;
  // Only the size is rounded up, so records stay on 16-byte boundaries as long as the writer's
  // starting address is on one. A request for 0x14 bytes moves m_next on by 0x20.
  m_next += (bytes + 15) & ~15u;
  // Callers rely on this clearing: fields they skip, such as the loop of a wave that has none,
  // read as zero. The padding after the record is not written.
  for (uint32_t i = 0; i < bytes; i++) m_out.put_u8(at + i, 0);
  return at;
}

// The envelope and key map are laid down first because the sound record stores their addresses;
// the returned address is that of the sound, not of the start of the group.
uint32_t BankWriter::sound(const SoundDesc& s) {
  const uint32_t env = take(0x10);
  m_out.write(env, SoundEnvelope::attack_time, s.attack);
  m_out.write(env, SoundEnvelope::decay_time, s.decay);
  m_out.write(env, SoundEnvelope::release_time, s.release);
  m_out.write(env, SoundEnvelope::attack_volume, s.attack_volume);
  m_out.write(env, SoundEnvelope::decay_volume, s.decay_volume);
  const uint32_t map = take(0x08);
  m_out.write(map, KeyMap::velocity_min, s.velocity_min);
  m_out.write(map, KeyMap::velocity_max, s.velocity_max);
  m_out.write(map, KeyMap::key_min, s.key_min);
  m_out.write(map, KeyMap::key_max, s.key_max);
  m_out.write(map, KeyMap::base_key, s.base_key);
  // The byte is reinterpreted as signed, so 0xF6 is stored as a detune of -10.
  m_out.write(map, KeyMap::detune, static_cast<int8_t>(s.detune));
  const uint32_t sound = take(0x10);
  m_out.write(sound, Sound::envelope, env);
  m_out.write(sound, Sound::key_map, map);
  m_out.write(sound, Sound::wave, s.wave != 0 ? s.wave : m_default_wave);
  m_out.write(sound, Sound::pan, s.pan);
  m_out.write(sound, Sound::volume, s.volume);
  return sound;
}

// The record's length depends on the number of sounds: one 4-byte address each after the fixed
// fields. The count is stored as a signed 16-bit value, which limits the list to 32767 entries.
uint32_t BankWriter::instrument(const std::vector<uint32_t>& sounds, const InstrumentDesc& desc) {
  const uint32_t inst = take(Instrument::sounds + 4 * static_cast<uint32_t>(sounds.size()));
  m_out.write(inst, Instrument::volume, desc.volume);
  m_out.write(inst, Instrument::pan, desc.pan);
  m_out.write(inst, Instrument::priority, desc.priority);
  for (uint32_t i = 0; i < 4; i++) {
    m_out.put_u8(inst + Instrument::volume_osc + i, desc.volume_osc[i]);
    m_out.put_u8(inst + Instrument::pitch_osc + i, desc.pitch_osc[i]);
  }
  m_out.write(inst, Instrument::bend_range, desc.bend_range);
  m_out.write(inst, Instrument::sound_count, static_cast<int16_t>(sounds.size()));
  for (uint32_t i = 0; i < sounds.size(); i++) m_out.put_u32(inst + Instrument::sounds + 4 * i, sounds[i]);
  return inst;
}

uint32_t BankWriter::bank(const std::vector<uint32_t>& instruments, uint32_t percussion) {
  const uint32_t b = take(SoundBank::instruments + 4 * static_cast<uint32_t>(instruments.size()));
  m_out.write(b, SoundBank::instrument_count, static_cast<int16_t>(instruments.size()));
  m_out.write(b, SoundBank::percussion, percussion);
  for (uint32_t i = 0; i < instruments.size(); i++) m_out.put_u32(b + SoundBank::instruments + 4 * i, instruments[i]);
  return b;
}

uint32_t BankWriter::bank_file(const std::vector<uint32_t>& banks) {
  constexpr uint16_t kRevision = 0x4231;  // "B1"
  // Four bytes of header and a word per bank: two banks take 12 bytes, with the second address at
  // +8.
  const uint32_t f = take(4 + 4 * static_cast<uint32_t>(banks.size()));
  m_out.put_u16(f, kRevision);
  m_out.put_u16(f + 2, static_cast<uint16_t>(banks.size()));
  for (uint32_t i = 0; i < banks.size(); i++) m_out.put_u32(f + 4 + 4 * i, banks[i]);
  return f;
}

uint32_t BankWriter::raw_wave(uint32_t base, int32_t bytes, const LoopDesc* loop) {
  const uint32_t w = take(WaveTable::size);
  m_out.write(w, WaveTable::base, base);
  m_out.write(w, WaveTable::len, bytes);
  m_out.write(w, WaveTable::type, kWaveRaw16);
  // The loop record is taken after the wave's space is already reserved, so it follows the wave in
  // memory. Without a loop the field keeps the zero that take left.
  if (loop) m_out.write(w, WaveTable::loop, wave_loop(*loop, WaveLoop::size));
  return w;
}

// The caller picks the size because an ADPCM loop also carries decoder state, while start, end and
// count are written at the same offsets for both kinds.
uint32_t BankWriter::wave_loop(const LoopDesc& loop, uint32_t size) {
  const uint32_t l = take(size);
  m_out.write(l, WaveLoop::start, loop.start);
  m_out.write(l, WaveLoop::end, loop.end);
  m_out.write(l, WaveLoop::count, loop.count);
  return l;
}

// The record is sized by the vector, not by the two counts, so the caller must pass a matching
// number of coefficients: order 2 with 4 predictors needs 2 x 4 x 8 = 64.
uint32_t BankWriter::adpcm_book(int32_t order, int32_t predictors, const std::vector<int16_t>& coefficients) {
  const uint32_t b = take(AdpcmBook::coefficients + 2 * static_cast<uint32_t>(coefficients.size()));
  m_out.write(b, AdpcmBook::order, order);
  m_out.write(b, AdpcmBook::predictors, predictors);
  for (uint32_t i = 0; i < coefficients.size(); i++)
    m_out.put_u16(b + AdpcmBook::coefficients + 2 * i, static_cast<uint16_t>(coefficients[i]));
  return b;
}

uint32_t BankWriter::adpcm_wave(uint32_t base, int32_t bytes, uint32_t book, const LoopDesc* loop,
                                const int16_t* loop_state) {
  const uint32_t w = take(WaveTable::size);
  m_out.write(w, WaveTable::base, base);
  m_out.write(w, WaveTable::len, bytes);
  m_out.write(w, WaveTable::type, kWaveAdpcm);
  m_out.write(w, WaveTable::book, book);
  // When loop is given, loop_state must point to 16 samples, although its default is null.
  if (loop) {
    const uint32_t l = wave_loop(*loop, AdpcmLoop::size);
    for (uint32_t i = 0; i < 16; i++) m_out.put_u16(l + AdpcmLoop::state + 2 * i, static_cast<uint16_t>(loop_state[i]));
    m_out.write(w, WaveTable::loop, l);
  }
  return w;
}

// --- compact sequences ---

namespace {

constexpr uint8_t kMeta = 0xFF, kEscape = 0xFE;
constexpr uint8_t kMetaTempo = 0x51, kMetaEnd = 0x2F, kMetaLoopStart = 0x2E, kMetaLoopEnd = 0x2D;
constexpr size_t kShortestRepeat = 5;  // a back-reference costs four bytes
// The run length is stored in a single byte.
constexpr size_t kLongestRepeat = 255;
constexpr uint32_t kFarthestBack = 0xFDFF;  // the distance's high byte must not read as an escape

}  // namespace

// The one place that appends to the track, which keeps m_plain and m_kind the same length and lets
// bytes() index both by the same position.
void CseqTrack::plain_bytes(std::initializer_list<uint8_t> b, Kind kind) {
  for (uint8_t v : b) {
    m_plain.push_back(v);
    m_kind.push_back(kind);
  }
}

// Splits the value into 7-bit groups, sent highest first, with the top bit set on all but the
// last. 200 is 1 x 128 + 72 and becomes 0x81 0x48. Five groups cover 32 bits, and the do loop
// makes zero still produce one byte.
void CseqTrack::var_len(uint32_t v) {
  uint8_t groups[5];
  int n = 0;
  do {
    groups[n++] = static_cast<uint8_t>(v & 0x7F);
    v >>= 7;
  } while (v != 0);
  while (n > 1) plain_bytes({static_cast<uint8_t>(groups[--n] | 0x80)});
  plain_bytes({groups[0]});
}

CseqTrack& CseqTrack::delta(uint32_t ticks) {
  var_len(ticks);
  return *this;
}

CseqTrack& CseqTrack::note(uint8_t channel, uint8_t key, uint8_t velocity, uint32_t duration) {
  plain_bytes({static_cast<uint8_t>(0x90 | channel), key, velocity});
  var_len(duration);
  return *this;
}

CseqTrack& CseqTrack::control(uint8_t channel, uint8_t controller, uint8_t value) {
  plain_bytes({static_cast<uint8_t>(0xB0 | channel), controller, value});
  return *this;
}

CseqTrack& CseqTrack::program(uint8_t channel, uint8_t program) {
  plain_bytes({static_cast<uint8_t>(0xC0 | channel), program});
  return *this;
}

// Only the low 24 bits are stored: 500000 microseconds becomes 0x07 0xA1 0x20.
CseqTrack& CseqTrack::tempo(uint32_t us) {
  plain_bytes(
      {kMeta, kMetaTempo, static_cast<uint8_t>(us >> 16), static_cast<uint8_t>(us >> 8), static_cast<uint8_t>(us)},
      Kind::meta);
  return *this;
}

CseqTrack& CseqTrack::loop_start() {
  plain_bytes({kMeta, kMetaLoopStart, 0, 0}, Kind::meta);
  m_open_loops.push_back(m_plain.size());  // the delta of the loop's first event
  return *this;
}

// Needs an open loop_start, since it takes the newest entry off m_open_loops; that stack is what
// lets loops nest. m_loop_ends and m_loop_targets grow together, so index k in both describes the
// same loop.
CseqTrack& CseqTrack::loop_end(uint8_t count) {
  plain_bytes({kMeta, kMetaLoopEnd}, Kind::meta);
  m_loop_ends.push_back(m_plain.size());
  m_loop_targets.push_back(m_open_loops.back());
  m_open_loops.pop_back();
  plain_bytes({count, count, 0, 0, 0, 0}, Kind::in_place);  // the back offset is known once the bytes are stored
  return *this;
}

CseqTrack& CseqTrack::end() {
  plain_bytes({kMeta, kMetaEnd}, Kind::meta);
  return *this;
}

// Walks the plain bytes once, replacing each with a literal, a doubled escape or, greedily, the
// longest usable back-reference. Loop offsets are filled in afterwards, because compression shifts
// positions. The track itself is unchanged, so more events may be added and bytes() called again.
Blob CseqTrack::bytes() const {
  Blob out;
  std::vector<int64_t> stored(m_plain.size(), -1);   // stored position where plain byte i stands as itself
  std::vector<size_t> begun(m_plain.size() + 1, 0);  // stored position where the emission of plain byte i began
  size_t i = 0;
  while (i < m_plain.size()) {
    begun[i] = out.size();
    // The longest earlier run that is stored as plain, uncopied bytes.
    size_t best_len = 0, best_from = 0;
    // Tries every earlier start for a run of note bytes. The source must end before i, and its
    // bytes must be literals lying next to each other in the output; copied, doubled and meta
    // bytes keep -1 in stored and so end a run.
    for (size_t j = 0; j < i && m_kind[i] == Kind::note; j++) {
      size_t n = 0;
      while (n < kLongestRepeat && i + n < m_plain.size() && j + n < i && m_kind[i + n] == Kind::note &&
             stored[j + n] >= 0 && stored[j + n] == stored[j] + static_cast<int64_t>(n) &&
             m_plain[j + n] == m_plain[i + n])
        n++;
      // The distance runs from where the escape byte will stand back to the run's first stored
      // byte. For an unstored start the zero is a placeholder, and the next test rejects it.
      const uint64_t back = out.size() - static_cast<uint64_t>(stored[j] < 0 ? 0 : stored[j]);
      // The strict comparison keeps the earliest start among runs of equal length.
      if (n > best_len && stored[j] >= 0 && back <= kFarthestBack) {
        best_len = n;
        best_from = j;
      }
    }
    // The five bytes 00 90 3C 64 18 written three times are stored once, then as FE 00 05 05 and
    // FE 00 09 05. The third refers to the first again, because the copied bytes have no stored
    // position of their own.
    if (best_len >= kShortestRepeat) {
      const uint32_t back = static_cast<uint32_t>(out.size() - static_cast<size_t>(stored[best_from]));
      out.insert(out.end(), {kEscape, static_cast<uint8_t>(back >> 8), static_cast<uint8_t>(back),
                             static_cast<uint8_t>(best_len)});
      i += best_len;
      continue;
    }
    const uint8_t b = m_plain[i];
    // Doubling tells a literal 0xFE from the start of a back-reference. Loop payloads are exempt
    // and so stay exactly six bytes long, which the patching below depends on.
    if (b == kEscape && m_kind[i] != Kind::in_place) {
      out.insert(out.end(), {kEscape, kEscape});
    } else {
      if (m_kind[i] == Kind::note) stored[i] = static_cast<int64_t>(out.size());
      out.push_back(b);
    }
    i++;
  }
  begun[m_plain.size()] = out.size();
  // Meta events are stored as they are, so their payloads sit at known places.
  for (size_t k = 0; k < m_loop_ends.size(); k++) {
    // The payload is two count bytes and a four-byte offset, measured from the payload's end at p
    // + 6 back to the loop's first event. With the payload at 12 and the target at 4, the offset
    // is 14, written at bytes 14 to 17. The target follows a meta byte, which no run can cross, so
    // it never falls inside a back-reference and its begun entry is valid.
    const size_t p = begun[m_loop_ends[k]];
    const uint32_t back = static_cast<uint32_t>(p + 6 - begun[m_loop_targets[k]]);
    for (int s = 0; s < 4; s++) out[p + 2 + static_cast<size_t>(s)] = static_cast<uint8_t>(back >> (24 - 8 * s));
  }
  return out;
}

Blob cseq_data(const std::vector<Blob>& tracks, uint32_t division) {
  // 16 track offsets and the division make 17 words, or 0x44 bytes; more than 16 tracks would
  // overrun the offsets.
  Blob b(0x44, 0);
  auto put32 = [&](uint32_t at, uint32_t v) {
    for (int s = 0; s < 4; s++) b[at + static_cast<uint32_t>(s)] = static_cast<uint8_t>(v >> (24 - 8 * s));
  };
  put32(CompactSequenceData::division, division);
  for (uint32_t i = 0; i < tracks.size(); i++) {
    // An absent track keeps offset 0, and later tracks keep their own slots.
    if (tracks[i].empty()) continue;
    put32(CompactSequenceData::track_offsets + 4 * i, static_cast<uint32_t>(b.size()));
    b.insert(b.end(), tracks[i].begin(), tracks[i].end());
    // Padding keeps the next track aligned: 9 bytes from 0x44 end at 0x4D and are filled up to
    // 0x50.
    b.resize((b.size() + 3) & ~size_t{3}, 0);
  }
  return b;
}

// --- the sound manager's tables ---

uint16_t half_float(float f) { return static_cast<uint16_t>(std::bit_cast<uint32_t>(f) >> 16); }

Blob array_block(uint32_t record_size, const std::vector<Blob>& records) {
  Blob b;
  put_be32(b, record_size);
  put_be32(b, static_cast<uint32_t>(records.size()));
  for (const Blob& r : records) {
    Blob padded = r;
    // Pads a short record with zeros but also cuts a longer one, so record_size must cover the
    // whole record.
    padded.resize(record_size, 0);
    b.insert(b.end(), padded.begin(), padded.end());
  }
  return b;
}

Blob envelope_record(const EnvelopeDesc& e) {
  Blob r;
  // half_float keeps the upper 16 bits of the float and drops the rest without rounding: 1.0 is
  // 0x3F800000 and is stored as 0x3F80.
  for (float f : {e.base, e.start, e.target}) put_be16(r, half_float(f));
  put_be16(r, static_cast<uint16_t>(e.frames));
  put_be16(r, static_cast<uint16_t>(e.delay));
  put_be16(r, 0);
  return r;
}

// The order of the appends is the record layout. A layer comes to 22 bytes, which array_block pads
// to layer_size.
Blob definition(const DefinitionDesc& d, uint32_t layer_size) {
  Blob header{d.volume_lo, d.volume_hi};
  put_be16(header, d.speech);
  std::vector<Blob> layers;
  for (const LayerDesc& l : d.layers) {
    Blob r;
    put_be16(r, static_cast<uint16_t>(l.wave));
    put_be16(r, static_cast<uint16_t>(l.delay));
    r.push_back(static_cast<uint8_t>(l.priority));
    r.push_back(static_cast<uint8_t>(l.chance));
    put_be16(r, l.flags);
    put_be16(r, static_cast<uint16_t>(l.volume_env));
    put_be16(r, static_cast<uint16_t>(l.pitch_env));
    put_be16(r, static_cast<uint16_t>(l.pan_env));
    r.push_back(static_cast<uint8_t>(l.fx_mix));
    r.push_back(static_cast<uint8_t>(l.level));
    put_be16(r, static_cast<uint16_t>(l.pitch));
    put_be16(r, static_cast<uint16_t>(l.rand_lo));
    put_be16(r, static_cast<uint16_t>(l.rand_hi));
    layers.push_back(r);
  }
  return offset_block({header, array_block(layer_size, layers)});
}

namespace {

Blob words(const std::vector<int32_t>& values) {
  std::vector<Blob> records;
  for (int32_t v : values) {
    Blob r;
    put_be32(r, static_cast<uint32_t>(v));
    records.push_back(r);
  }
  return array_block(4, records);
}

Blob envelopes(const std::vector<EnvelopeDesc>& list) {
  std::vector<Blob> records;
  for (const EnvelopeDesc& e : list) records.push_back(envelope_record(e));
  return array_block(12, records);
}

}  // namespace

// Ids, weights and definitions are parallel lists joined by index. Nothing is sorted here, so the
// caller's order is the stored order.
Blob sound_data_block(const std::vector<DefinitionDesc>& defs, const std::vector<EnvelopeDesc>& volume,
                      const std::vector<EnvelopeDesc>& pitch, const std::vector<EnvelopeDesc>& pan,
                      const std::vector<TrackDesc>& tracks) {
  std::vector<int32_t> ids, weights;
  std::vector<Blob> definitions;
  for (const DefinitionDesc& d : defs) {
    ids.push_back(d.id);
    weights.push_back(d.weight);
    definitions.push_back(definition(d));
  }
  const Blob effects = offset_block(
      {words(ids), words(weights), offset_block(definitions), envelopes(volume), envelopes(pitch), envelopes(pan)});
  std::vector<int32_t> track_ids;
  // Two entries per track: track i has its header at 2i and its sequence at 2i + 1. An empty
  // sequence still gets an entry, which keeps this numbering intact.
  std::vector<Blob> pairs;
  for (const TrackDesc& t : tracks) {
    track_ids.push_back(t.id);
    Blob header;
    put_be32(header, static_cast<uint32_t>(t.volume));
    put_be16(header, half_float(t.fade_time));
    put_be16(header, 0);
    pairs.push_back(header);
    Blob data = t.data;
    data.resize((data.size() + 3) & ~size_t{3}, 0);
    pairs.push_back(data);
  }
  return offset_block({effects, offset_block({words(track_ids), offset_block(pairs)})});
}

// --- the audio library's constants ---

void write_seq_constants(DataImageWriter out) {
  namespace c = seq_data;
  for (auto k : {c::quarters_numerator, c::midi_quarters_numerator, c::neutral_pitch_osc, c::cents_start,
                 c::init_bend_ratio, c::reset_bend_ratio})
    out.put(k, 1.0f);
  out.put(c::neutral_volume_osc, 127.0f);
  // An octave is 1200 cents, so multiplying by this factor 1200 times doubles the ratio, up to
  // float rounding.
  out.put(c::cent_up, static_cast<float>(std::pow(2.0, 1.0 / 1200.0)));
  out.put(c::cent_down, static_cast<float>(std::pow(2.0, -1.0 / 1200.0)));
  for (auto k : {c::ticks_to_seconds_scale, c::midi_ticks_to_seconds_scale, c::seconds_to_ticks_scale,
                 c::midi_seconds_to_ticks_scale})
    out.put(k, 1000000.0f);
}

int16_t pan_gain(int32_t i) {
  // Index 64 gives 23026. Entries i and 127 - i are the cosine and sine of one angle, so their
  // squares add up to nearly the same total at every pan position. Within 0 to 127 the result is
  // never negative.
  return static_cast<int16_t>(std::lround(32767.0 * std::cos(i / 127.0 * std::numbers::pi / 2)));
}

void write_voice_chain_data(DataImageWriter out) {
  for (int32_t i = 0; i < kPanGainEntries; i++)
    out.put_u16(pan_gain_table + 2u * static_cast<uint32_t>(i), static_cast<uint16_t>(pan_gain(i)));
  out.put(pitch_scale, kPitchScale);
}

}  // namespace testcart
