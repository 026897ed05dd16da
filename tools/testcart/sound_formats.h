// Writers of the sound data formats: the audio library's bank records and
// wave tables, compact sequences, and the sound manager's effect
// definitions, envelopes and track tables. Records go to a Sink: guest
// memory in a test, or a blob bound for a ROM region mapped at a known guest
// address. Shared by the test cartridge and the sound and audio library
// tests.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "lib/guest/field.h"
#include "lib/guest/guest.h"
#include "tools/testcart/cart.h"
#include "tools/testcart/data_writer.h"

namespace testcart {

// Big-endian bytes of records at guest addresses: guest memory in a test, or
// a region the game maps (the game's data image has its DataImageWriter).
class Sink {
 public:
  virtual ~Sink() = default;
  virtual void put_u8(uint32_t addr, uint8_t v) = 0;
  void put_u16(uint32_t addr, uint16_t v);
  void put_u32(uint32_t addr, uint32_t v);
  void put_f32(uint32_t addr, float v);
  void put_bytes(uint32_t addr, const Blob& bytes);
  void put_text(uint32_t addr, const std::string& text);  // with its terminating zero
  template <class T>
  void write(uint32_t rec, guest::Field<T> f, std::type_identity_t<T> v) {
    static_assert(std::is_integral_v<T> && sizeof(T) <= 4);
    const uint32_t a = rec + f.off;
    if constexpr (sizeof(T) == 1)
      put_u8(a, static_cast<uint8_t>(v));
    else if constexpr (sizeof(T) == 2)
      put_u16(a, static_cast<uint16_t>(v));
    else
      put_u32(a, static_cast<uint32_t>(v));
  }
};

class GuestSink : public Sink {
 public:
  explicit GuestSink(guest::Guest& g) : m_g(g) {}
  void put_u8(uint32_t addr, uint8_t v) override { m_g.write_u8(addr, v); }

 private:
  guest::Guest& m_g;
};

// The bytes of a region that the game sees at guest address base; grows to
// the highest byte written.
class BlobSink : public Sink {
 public:
  explicit BlobSink(uint32_t base) : m_base(base) {}
  void put_u8(uint32_t addr, uint8_t v) override;
  uint32_t base() const { return m_base; }
  const Blob& bytes() const { return m_bytes; }

 private:
  uint32_t m_base;
  Blob m_bytes;
};

// The big-endian word at an offset of a blob.
uint32_t get_be32(const Blob& b, size_t at);

// --- sound banks ---

struct SoundDesc {
  uint8_t key_min = 0, key_max = 127, velocity_min = 0, velocity_max = 127;
  uint8_t base_key = 60;
  uint8_t detune = 0;  // read as s8
  uint8_t pan = 64, volume = 127;
  int32_t attack = 1000, decay = 2000, release = 3000;
  uint8_t attack_volume = 127, decay_volume = 100;
  uint32_t wave = 0;  // WaveTable; 0 takes the writer's default wave
};

struct InstrumentDesc {
  uint8_t volume = 127, pan = 64, priority = 5;
  uint8_t volume_osc[4] = {0, 0, 0, 0};
  uint8_t pitch_osc[4] = {0, 0, 0, 0};
  int16_t bend_range = 200;
};

struct LoopDesc {
  uint32_t start = 0, end = 0;  // samples
  int32_t count = -1;           // -1 forever
};

// Bank records laid out one after another, each from a 16-byte boundary and
// zeroed first.
class BankWriter {
 public:
  BankWriter(Sink& out, uint32_t at, uint32_t default_wave = 0)
      : m_out(out), m_next(at), m_default_wave(default_wave) {}
  uint32_t take(uint32_t bytes);
  uint32_t next() const { return m_next; }

  uint32_t sound(const SoundDesc& s);
  uint32_t instrument(const std::vector<uint32_t>& sounds, const InstrumentDesc& desc = {});
  // Entries may be 0.
  uint32_t bank(const std::vector<uint32_t>& instruments, uint32_t percussion = 0);
  // What the sound manager is given: a revision, the bank count, then the banks (+4 the first).
  uint32_t bank_file(const std::vector<uint32_t>& banks);

  // Wave tables. base is the samples' position as the sample fetch takes it.
  uint32_t raw_wave(uint32_t base, int32_t bytes, const LoopDesc* loop = nullptr);
  // order x predictors x 8 coefficients; state is the loop's 16 decoder samples.
  uint32_t adpcm_book(int32_t order, int32_t predictors, const std::vector<int16_t>& coefficients);
  uint32_t adpcm_wave(uint32_t base, int32_t bytes, uint32_t book, const LoopDesc* loop = nullptr,
                      const int16_t* loop_state = nullptr);

 private:
  uint32_t wave_loop(const LoopDesc& loop, uint32_t size);
  Sink& m_out;
  uint32_t m_next;
  uint32_t m_default_wave;
};

// --- compact sequences ---

// One track of a compact sequence, written event by event. Note-ons carry
// their duration; every event is written with its status byte. Phrases of
// notes may be stored as back-references to earlier bytes of the track.
class CseqTrack {
 public:
  CseqTrack& delta(uint32_t ticks);  // before the next event
  CseqTrack& note(uint8_t channel, uint8_t key, uint8_t velocity, uint32_t duration);
  CseqTrack& control(uint8_t channel, uint8_t controller, uint8_t value);
  CseqTrack& program(uint8_t channel, uint8_t program);
  CseqTrack& tempo(uint32_t us_per_quarter);
  CseqTrack& loop_start();
  // Back to the last loop_start; count 0xFF loops for ever.
  CseqTrack& loop_end(uint8_t count);
  CseqTrack& end();
  // The stored bytes: repeats of 5 or more note bytes become back-references,
  // a literal 0xFE is doubled, meta events stay literal.
  Blob bytes() const;
  // The bytes as the reader sees them once back-references are resolved.
  const Blob& plain() const { return m_plain; }

 private:
  // How a byte is stored: notes may be copied, meta events stay literal, and
  // a loop end's payload is read in place, so it is not even escaped.
  enum class Kind : uint8_t { note, meta, in_place };
  void plain_bytes(std::initializer_list<uint8_t> b, Kind kind = Kind::note);
  void var_len(uint32_t v);
  Blob m_plain;
  std::vector<Kind> m_kind;         // per plain byte
  std::vector<size_t> m_loop_ends;  // plain position of each loop end's payload
  std::vector<size_t> m_loop_targets;
  std::vector<size_t> m_open_loops;
};

// The sequence data: 16 track offsets, the division, then the tracks (empty:
// absent) at 4-byte aligned offsets from 0x44.
Blob cseq_data(const std::vector<Blob>& tracks, uint32_t division = 96);

// --- the sound manager's tables ---

// One library sound of an effect definition.
struct LayerDesc {
  int16_t wave = 0, delay = 0;
  int8_t priority = 10, chance = 100;
  uint16_t flags = 0;
  int16_t volume_env = -1, pitch_env = -1, pan_env = -1;
  int8_t fx_mix = 20, level = 10;
  int16_t pitch = 0, rand_lo = 0, rand_hi = 0;
};

struct DefinitionDesc {
  int32_t id;
  int32_t weight = 1;
  std::vector<LayerDesc> layers = {LayerDesc{}};
  uint8_t volume_lo = 128, volume_hi = 128;
  uint16_t speech = 0;  // expression << 12 | length << 2 for a spoken line
};

// Values in floats; stored as half floats.
struct EnvelopeDesc {
  float base, start, target;
  int16_t frames, delay;
};

struct TrackDesc {
  int32_t id;
  int32_t volume;
  float fade_time;  // 0 or less: the player's default
  Blob data;        // compact sequence (ids 0..254)
};

uint16_t half_float(float f);
Blob array_block(uint32_t record_size, const std::vector<Blob>& records);
// A 12-byte envelope record (its last two bytes zero).
Blob envelope_record(const EnvelopeDesc& e);
// A definition: an offset block of its header and an array block of layers
// of layer_size bytes (at least the 0x16 bytes read).
Blob definition(const DefinitionDesc& d, uint32_t layer_size = 0x18);
// The sound data block: table set 0 (ids, weights, definitions, the volume,
// pitch and pan envelopes) and table set 1 (track ids, the header and
// sequence of each track). Definitions and tracks by ascending id.
Blob sound_data_block(const std::vector<DefinitionDesc>& defs, const std::vector<EnvelopeDesc>& volume,
                      const std::vector<EnvelopeDesc>& pitch, const std::vector<EnvelopeDesc>& pan,
                      const std::vector<TrackDesc>& tracks);

// --- the audio library's constants in the game's data ---

// The sequence players' and cents_to_ratio's constants: K = 1, neutral
// oscillators 127 and 1, bend ratios 1, cents 1 and 2^(+-1/1200), and the
// tick conversions in microseconds.
void write_seq_constants(DataImageWriter out);
// The voice chain's: the pan gains (a quarter cosine, [0] 0x7FFF, [127] 0)
// and the resampler's pitch scale.
int16_t pan_gain(int32_t i);
void write_voice_chain_data(DataImageWriter out);
inline constexpr float kPitchScale = 32768.0f;

}  // namespace testcart
