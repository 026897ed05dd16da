// The sound bank, the music sequence and the spoken line, and the sound
// code's game data: every sample synthesised here, every record written from
// the formats the loaders read.
#include "tools/testcart/sound.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <type_traits>

#include "game/records/frontend/menu.h"
#include "game/records/sound/sound_data.h"
#include "game/records/sound/sound_player.h"
#include "game/records/sound/voice.h"
#include "game/sound/audio_mgr.h"
#include "game/sound/music.h"
#include "game/sound/sound_frame.h"
#include "tools/audiokit/audio_task.h"
#include "tools/testcart/sound_adpcm.h"
#include "tools/testcart/sound_packed.h"

namespace testcart {

namespace sound {

namespace {

namespace gs = game::sound;

constexpr double kRate = 22050.0;  // the output rate: a wave at ratio 1 plays at its recorded pitch
constexpr double kPi = std::numbers::pi;

using Samples = std::vector<int16_t>;

Samples synth(double seconds, double (*f)(double t, uint32_t& noise)) {
  Samples s(static_cast<size_t>(std::lround(seconds * kRate)));
  uint32_t noise = 0x1234567;
  for (size_t i = 0; i < s.size(); i++)
    s[i] = static_cast<int16_t>(std::lround(std::clamp(f(static_cast<double>(i) / kRate, noise), -32767.0, 32767.0)));
  return s;
}

double white(uint32_t& x) {
  x = x * 1664525u + 1013904223u;
  return static_cast<double>(static_cast<int32_t>(x)) / 2147483648.0;
}

// The effect waves.
Samples blip() {
  return synth(0.08, [](double t, uint32_t&) { return 12000 * std::sin(2 * kPi * 1320 * t) * std::exp(-t / 0.03); });
}
Samples thump() {
  return synth(0.2, [](double t, uint32_t& n) {
    return 14000 * std::sin(2 * kPi * (110 - 100 * t) * t) * std::exp(-t / 0.06) +
           6000 * white(n) * std::exp(-t / 0.01);
  });
}
Samples chime() {
  return synth(0.3, [](double t, uint32_t&) {
    return 7000 * (std::sin(2 * kPi * 1046.5 * t) + 0.6 * std::sin(2 * kPi * 1568 * t)) * std::exp(-t / 0.12);
  });
}
// A voiced "syllable" train: harmonics of a gliding 140 Hz under two formants,
// four syllables a second.
Samples voice() {
  Samples s(static_cast<size_t>(kRate));
  double phase = 0;
  for (size_t i = 0; i < s.size(); i++) {
    const double t = static_cast<double>(i) / kRate;
    const double f0 = 140 + 25 * std::sin(2 * kPi * 1.5 * t);
    phase += 2 * kPi * f0 / kRate;
    double v = 0;
    for (int h = 1; h <= 24; h++) {
      const double f = h * f0;
      const double a =
          std::exp(-std::pow((f - 700) / 220, 2)) + 0.7 * std::exp(-std::pow((f - 1200) / 260, 2)) + 0.25 / h;
      v += a * std::sin(h * phase);
    }
    const double syllable = std::pow(std::sin(kPi * 4 * t), 2);
    s[i] = static_cast<int16_t>(std::lround(std::clamp(5000 * v * syllable, -14000.0, 14000.0)));
  }
  return s;
}
Samples noise() {
  return synth(0.05, [](double, uint32_t& n) { return 9000 * white(n); });
}
// The music instrument's tone: a period of exactly 100 samples (220.5 Hz,
// A3 and 4 cents), so that its loop of 16 periods joins without a seam.
constexpr uint32_t kTonePeriod = 100, kToneLoopStart = 800, kToneLoopEnd = kToneLoopStart + 16 * kTonePeriod;
constexpr uint8_t kToneKey = 57, kToneDetune = 4;
Samples tone() {
  Samples s(kToneLoopEnd + 16);
  for (size_t i = 0; i < s.size(); i++) {
    const double th = 2 * kPi * static_cast<double>(i % kTonePeriod) / kTonePeriod;
    s[i] = static_cast<int16_t>(std::lround(10000 * (std::sin(th) + 0.5 * std::sin(2 * th) + 0.25 * std::sin(3 * th))));
  }
  return s;
}

// Two real predictors beside the plain one; the encoder takes the best per frame.
const std::vector<adpcm::Predictor>& codebook() {
  static const std::vector<adpcm::Predictor> book = {adpcm::Predictor{}, adpcm::second_order(1.8, -0.85),
                                                     adpcm::second_order(0.9, 0.0)};
  return book;
}

Blob be_samples(const Samples& s) {
  Blob b;
  for (int16_t v : s) put_be16(b, static_cast<uint16_t>(v));
  return b;
}

int32_t micros(size_t samples) { return static_cast<int32_t>(std::lround(static_cast<double>(samples) * 1e6 / kRate)); }

// The sample data behind the bank region: each wave 16-byte aligned.
class SampleData {
 public:
  uint32_t add(const Blob& bytes) {
    const uint32_t at = static_cast<uint32_t>(m_bytes.size());
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    m_bytes.resize((m_bytes.size() + 15) & ~size_t{15}, 0);
    return at;
  }
  const Blob& bytes() const { return m_bytes; }

 private:
  Blob m_bytes;
};

// --- the sound data block ---

constexpr uint16_t kSpeechExpression = gs::kExpressionTalking;
constexpr uint16_t kLineLength = 15;  // a second of frame steps
constexpr uint16_t kLineSpeech = kSpeechExpression << gs::kSpeechExpressionShift | kLineLength
                                                                                       << gs::kSpeechLengthShift;

std::vector<DefinitionDesc> definitions() {
  using F = gs::VoiceFlag;
  const LayerDesc thump{.wave = kWaveThump, .priority = 40, .flags = F::kFlagPositional, .fx_mix = 30, .level = 0};
  const LayerDesc rattle{
      .wave = kWaveNoise, .delay = 2, .priority = 30, .flags = F::kFlagVolumeEnv, .volume_env = 0, .fx_mix = 10};
  const LayerDesc trigger{.wave = kWaveChime,
                          .priority = 50,
                          .flags = F::kFlagSingle | F::kFlagPositional,
                          .fx_mix = 20,
                          .level = 0,
                          .pitch = -5};
  const LayerDesc pickup{.wave = kWaveChime, .priority = 50, .fx_mix = 40, .level = 0};
  const LayerDesc pickup_rising{
      .wave = kWaveChime, .priority = 50, .flags = F::kFlagPitchEnv, .pitch_env = 0, .fx_mix = 40, .level = 0};
  const LayerDesc select{.wave = kWaveBlip, .priority = 60, .pan_env = 0, .fx_mix = 0, .level = 0};
  const LayerDesc cursor{
      .wave = kWaveBlip, .priority = 60, .flags = F::kFlagRetrigger, .fx_mix = 0, .level = 4, .pitch = 5};
  const LayerDesc line{.wave = kWaveVoice, .priority = 60, .flags = F::kFlagSpeech, .fx_mix = 10, .level = 0};
  const LayerDesc preview{.wave = kWaveBlip, .priority = 60, .fx_mix = 0, .level = 0, .pitch = -7};
  std::vector<DefinitionDesc> defs = {
      {kHitSound, 1, {thump, rattle}},
      {kVolumePreview, 1, {preview}},
      {kTriggerSound, 1, {trigger}},
      {kPickupSound, 2, {pickup}},
      {kPickupSound, 1, {pickup_rising}, 112, 128},  // a random volume factor 0.875 .. 1
      {kMenuSelect, 1, {select}},
      {kMenuCursor, 1, {cursor}},
      {kLine, 1, {line}, 128, 128, kLineSpeech},
  };
  for (const LineDesc& l : kLines) {
    LayerDesc said = line;
    said.priority = l.priority;
    const uint16_t speech =
        static_cast<uint16_t>(l.expression << gs::kSpeechExpressionShift | l.length << gs::kSpeechLengthShift);
    defs.push_back({l.id, 1, {said}, 128, 128, speech});
  }
  const Wave crowd_waves[] = {kWaveBlip, kWaveThump, kWaveChime};
  for (size_t k = 0; k < std::size(kCrowdWeights); k++) {
    LayerDesc layer{.wave = crowd_waves[k], .priority = 45, .fx_mix = 20, .level = 2};
    if (k == 2) layer.chance = kCrowdChance, layer.rand_lo = -3, layer.rand_hi = 3;
    defs.push_back({kCrowd, kCrowdWeights[k], {layer}});
  }
  std::vector<LayerDesc> chord;
  for (int32_t k = 0; k < kChordLayers; k++)
    chord.push_back({.wave = static_cast<int16_t>(k % kWaveCount),
                     .priority = static_cast<int8_t>(kChordFirstPriority + k),
                     .fx_mix = 10,
                     .level = 20,
                     .pitch = static_cast<int16_t>(k % 12)});
  defs.push_back({kChord, 1, chord});
  // The tables are by ascending id; equal ids keep their order (the variants).
  std::stable_sort(defs.begin(), defs.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
  return defs;
}

// The rattle fades out over 20 frames; the rising pickup starts at its base
// pitch, a fifth up, and climbs to the octave; the select sweeps from left to
// right within its five frames.
const std::vector<EnvelopeDesc> kVolumeEnvelopes = {{6.0f, 1.0f, 0.0f, 20, 2}};
const std::vector<EnvelopeDesc> kPitchEnvelopes = {{7.0f, 7.0f, 12.0f, 10, 0}};
const std::vector<EnvelopeDesc> kPanEnvelopes = {{0.0f, 20.0f, 108.0f, 4, 0}};

// --- the music ---

constexpr uint32_t kDivision = 96;
constexpr uint32_t kTempo = 500000;  // 120 quarter notes a minute
constexpr uint8_t kLoopForEver = 0xFF;
constexpr int32_t kTrackVolume = 127;
constexpr float kTrackFade = 1.5f;

// Two bars that repeat for ever: broken chords of C and D minor over their
// roots. Each chord comes twice, so its second half is stored as a
// back-reference to the first.
std::vector<CseqTrack> music_tracks() {
  CseqTrack melody, bass;
  melody.delta(0).tempo(kTempo).delta(0).program(0, 0).delta(0).control(0, 7, 100).delta(0).control(0, 10, 44);
  melody.delta(0).loop_start();
  uint32_t gap = 0;  // the loop's first note comes at once, the rest an eighth apart
  for (const auto& chord : {std::array<uint8_t, 4>{72, 76, 79, 76}, std::array<uint8_t, 4>{74, 77, 81, 77}})
    for (int twice = 0; twice < 2; twice++)
      for (uint8_t key : chord) {
        melody.delta(gap).note(0, key, 110, 40);
        gap = 48;
      }
  melody.delta(48).loop_end(kLoopForEver).delta(0).end();
  bass.delta(0).program(1, 0).delta(0).control(1, 7, 110).delta(0).control(1, 10, 84);
  bass.delta(0).loop_start();
  gap = 0;
  for (uint8_t key : {48, 48, 50, 50}) {
    bass.delta(gap).note(1, key, 110, 180);
    gap = 192;
  }
  bass.delta(192).loop_end(kLoopForEver).delta(0).end();
  return {melody, bass};
}

// The results' fanfare: a held chord of C over two bars and its answer; a
// beat into the chord the tempo quickens, while its notes still sound.
std::vector<CseqTrack> fanfare_tracks() {
  CseqTrack t;
  t.delta(0).tempo(kFanfareTempo).delta(0).program(0, 0).delta(0).control(0, 7, 110).delta(0).control(0, 10, 64);
  t.delta(0).loop_start();
  t.delta(0).note(0, 60, 110, 384).delta(0).note(0, 64, 110, 384).delta(0).note(0, 67, 110, 384);
  t.delta(96).tempo(kFanfareQuicker);
  t.delta(288).tempo(kFanfareTempo);
  t.delta(0).note(0, 65, 110, 192).delta(0).note(0, 69, 110, 192);
  t.delta(192).loop_end(kLoopForEver).delta(0).end();
  return {t};
}

// A stream's gain word: 256 plays it at the speech volume.
constexpr int32_t kStreamGain = 256;

// The speech preview: two partials, the same in every block, so the
// transform's overlap makes a steady tone of a little under half a second.
PackedStreamDesc speech_preview() { return {.blocks = kSpeechPreviewBlocks, .coefficients = {{8, 6000}, {24, -3000}}}; }

// Samples of a wave with its loop played count times.
Samples::size_type played(const Samples& s, const LoopDesc& loop) {
  return s.size() + static_cast<size_t>(loop.count) * (loop.end - loop.start);
}

SoundRom build() {
  SoundRom r;
  SampleData samples;
  BlobSink region(kBankRegionAddr);
  BankWriter w(region, kBankRegionAddr + kBankRecordsOffset);
  const uint32_t book = w.adpcm_book(2, static_cast<int32_t>(codebook().size()), adpcm::book_coefficients(codebook()));

  auto adpcm_wave = [&](const Samples& s, const LoopDesc* loop, Samples* decoded) {
    const adpcm::Encoded e = adpcm::encode(s, codebook());
    if (decoded) *decoded = e.decoded;
    const int16_t* state = loop ? &e.decoded[loop->start / 16 * 16] : nullptr;
    return w.adpcm_wave(samples.add(e.frames), static_cast<int32_t>(e.frames.size()), book, loop, state);
  };
  auto raw_wave = [&](const Samples& s, const LoopDesc* loop) {
    return w.raw_wave(samples.add(be_samples(s)), static_cast<int32_t>(2 * s.size()), loop);
  };

  // Effects: an envelope as long as the wave, then a short release.
  const Samples waves[kWaveCount] = {blip(), thump(), chime(), voice(), noise()};
  const LoopDesc rattle_loop{256, 1024, 3};
  const uint32_t tables[kWaveCount] = {
      adpcm_wave(waves[kWaveBlip], nullptr, nullptr), adpcm_wave(waves[kWaveThump], nullptr, nullptr),
      raw_wave(waves[kWaveChime], nullptr), adpcm_wave(waves[kWaveVoice], nullptr, nullptr),
      raw_wave(waves[kWaveNoise], &rattle_loop)};
  for (int k = 0; k < kWaveCount; k++) {
    const int32_t length = micros(k == kWaveNoise ? played(waves[k], rattle_loop) : waves[k].size());
    r.effect_sounds.push_back(
        w.sound({.decay = length, .release = 20000, .attack_volume = 127, .decay_volume = 90, .wave = tables[k]}));
  }
  r.effects_instrument = w.instrument(r.effect_sounds);
  r.effects_bank_file = w.bank_file({w.bank({r.effects_instrument})});

  // Music: one instrument of one looped sound over every key.
  const LoopDesc tone_loop{kToneLoopStart, kToneLoopEnd, -1};
  const uint32_t tone_wave = adpcm_wave(tone(), &tone_loop, &r.music_wave);
  const uint32_t tone_sound = w.sound({.base_key = kToneKey,
                                       .detune = kToneDetune,
                                       .attack = 8000,
                                       .decay = 250000,
                                       .release = 120000,
                                       .attack_volume = 127,
                                       .decay_volume = 80,
                                       .wave = tone_wave});
  r.music_instrument = w.instrument({tone_sound}, {.volume = 127, .pan = 64, .priority = 10});
  r.music_bank_file = w.bank_file({w.bank({r.music_instrument})});

  // The spoken line's text: a slot word holding the text's address.
  const uint32_t text = w.take(static_cast<uint32_t>(std::string(kLineText).size() + 1));
  region.put_text(text, kLineText);
  r.line_text_slot = w.take(4);
  region.put_u32(r.line_text_slot, text);
  for (const LineDesc& l : kLines) {
    const uint32_t at = w.take(static_cast<uint32_t>(std::string(l.text).size() + 1));
    region.put_text(at, l.text);
    r.line_text_slots.push_back(w.take(4));
    region.put_u32(r.line_text_slots.back(), at);
  }

  region.write(kBankRegionAddr, gs::kRegionMusicBankFile, r.music_bank_file);
  region.write(kBankRegionAddr, gs::kRegionEffectsBankFile, r.effects_bank_file);
  r.bank_region = region.bytes();
  r.samples = samples.bytes();

  r.tracks = music_tracks();
  std::vector<Blob> stored;
  for (const CseqTrack& t : r.tracks) stored.push_back(t.bytes());
  r.sequence = cseq_data(stored, kDivision);
  r.fanfare_tracks = fanfare_tracks();
  stored.clear();
  for (const CseqTrack& t : r.fanfare_tracks) stored.push_back(t.bytes());
  r.fanfare = cseq_data(stored, kDivision);
  std::vector<TrackDesc> tracks;
  for (int32_t id : kMusicTracks)
    tracks.push_back({id, kTrackVolume, kTrackFade, id == kFanfareTrack ? r.fanfare : r.sequence});
  r.speech_preview = packed_stream(speech_preview());
  tracks.push_back({kSpeechPreviewTrack, kStreamGain, kTrackFade, r.speech_preview});
  r.sound_data = sound_data_block(definitions(), kVolumeEnvelopes, kPitchEnvelopes, kPanEnvelopes, tracks);
  return r;
}

// --- game data ---

constexpr float kOptionScale = 1.0f / 256.0f;  // the options' 0..256 as a volume of 0..1
constexpr int32_t kPitchEntries = 121;         // semitones -64 .. +56 around entry 64
constexpr float kPitchOffset = 64.0f;          // pitch value p looks up entry p + 64
constexpr float kRatioTo16Bit = 32000.0f;      // a volume of 1 as a voice volume
constexpr float kMusicFactor = 1.0f / 127.0f;  // option volume x track volume / 127
constexpr float kMusicSend = 32767.0f;         // as the sequence player's master volume
constexpr float kFramesPerSecond = 60.0f;      // audio frames in a unit of fade time

void put_law(DataImageWriter out, const gs::DistanceLaw& law) {
  for (uint32_t a : {law.ka, law.kb, law.kc}) out.put_f32(a, 1.0f);
}

// The sound manager's effect, music and voice constants.
void write_manager_data(DataImageWriter out) {
  namespace d = gs::data;
  out.put(d::retrace_seconds, 1.0f / 60.0f);
  out.put(d::option_volume_scale, kOptionScale);
  out.put(d::update_volume_scale, kOptionScale);
  out.put(d::start_pan_range, 128.0f);
  out.put(d::pan_min_horizontal_sq, 1.0f);
  out.put(d::pan_forward_length, 1.0f);
  out.put(d::pan_half_range, 63.0f);
  out.put(d::pitch_raise, 12.0f);
  out.put(d::pitch_lower, 12.0f);
  out.put(d::pitch_highest, 48.0f);
  for (uint32_t k1 : {d::kSetupPitchK1, d::kUpdatePitchK1, d::kRatioK1}) out.put_f32(k1, kPitchOffset);
  for (uint32_t k2 : {d::kSetupPitchK2, d::kUpdatePitchK2, d::kRatioK2}) out.put_f32(k2, 1.0f);
  for (int32_t i = 0; i < kPitchEntries; i++)
    out.put_f32(gs::words::kPitchRatioTable + 4 * static_cast<uint32_t>(i),
                static_cast<float>(std::pow(2.0, (i - kPitchOffset) / 12.0)));
  // Header bytes of 128 are a volume factor of 1, which needs no draw.
  for (uint32_t scale : {d::kSetupVolumeByteScale, d::kRandomScaleByteScale}) out.put_f32(scale, 1.0f / 128.0f);
  for (uint32_t no_draw : {d::kSetupVolumeNoDraw, d::kRandomScaleNoDraw}) out.put_f32(no_draw, 1.0f);
  // gain = 1 - d^2 / R^2 within the hearing range, 0 beyond.
  for (const gs::DistanceLaw& law : {d::kSetupVolumeLaw, d::kUpdateVolumeLaw, d::kDistanceGainLaw}) put_law(out, law);
  out.put(d::unplaced_factor, 1.0f);
  out.put(d::audible_one, 1.0f);
  out.put(d::hearing_min_area, kHearingRange);
  out.put(d::hearing_min_view, kHearingRange);
  out.put(gs::words::hearing_range_sq, kHearingRange * kHearingRange);
  out.put(d::stop_gain, 0.001f);
  out.put(d::library_priority_scale, 1.0f);
  out.put(d::new_pitch_scale, 1.0f);
  out.put(d::positional_pitch_scale, 1.0f);
  out.put(d::slot_reset_gain, 1.0f);
  out.put(d::table_init_gain, 1.0f);
  // volume_curve: level 0 is 32000, level 90 silence.
  out.put(d::curve_a, 1.0f / 90.0f);
  out.put(d::curve_b, kRatioTo16Bit);
  // Streams: the speech volume, capped at 1, at the stream's own rate.
  out.put(d::stream_volume_cap, 1.0f);
  out.put(d::stream_volume_scale, kRatioTo16Bit);
  out.put(d::stream_gain_scale, kOptionScale);
  out.put(d::stream_variant_gain_scale, kOptionScale);
  out.put(d::stream_pitch_scale, 1.0f / 22050.0f);

  namespace m = gs::music_data;
  for (const m::StartConstants& c : {m::kUpdateStart, m::kSequenceStart}) {
    out.put(c.factor, kMusicFactor);
    out.put(c.send, kMusicSend);
  }
  for (const m::VolumeConstants& c : {m::kUpdateVolume, m::kRefreshVolume}) {
    out.put(c.ducked, kMusicFactor);
    out.put(c.plain, kMusicFactor);
    out.put(c.send, kMusicSend);
  }
  for (const m::FadeConstants& c : {m::kUpdateFade, m::kRequestFade}) {
    out.put(c.scale, kMusicSend);
    out.put(c.shortest, 0.1f);
    out.put(c.frames_per_unit, kFramesPerSecond);
  }
  for (auto fade : {m::kUpdateFadeDefault, m::kLookupFadeDefault, m::kFindFadeDefault}) out.put(fade, 1.0f);
  out.put(m::kSetVolumeSend, kMusicSend);
  out.put(m::kInitMultiplier, 1.0f);
  out.put(m::kInitFadeStep, 1.0f);
  out.put(m::kDuckStepDown, 0.05f);
  out.put(m::kDuckStepUp, 0.05f);
  out.put(m::kUnduckTarget, 1.0f);
}

// The spoken lines' tables and the faces' and text boxes' constants.
void write_voice_line_data(DataImageWriter out, const SoundRom& rom) {
  namespace w = gs::voice_words;
  namespace v = gs::voice_data;
  for (int32_t t = 0; t < w::kVoiceTypes; t++) {
    const uint32_t i = 2 * static_cast<uint32_t>(t);
    out.put_u16(w::kBankTable + i, kVoiceBank);
    out.put_u16(w::kPortraitTable + i, 0);
    out.put_u16(w::kIndexBankTable + i, kVoiceBank);
  }
  for (uint32_t e = 0; e < w::kTextEntries; e++) {
    const uint32_t entry = w::kTextTable + gs::VoiceTextEntry::size * e;
    // The first entry the hurt player's line, then the sound level's.
    int32_t id = -1;
    uint32_t slot = 0;
    if (e == 0) id = kLine, slot = rom.line_text_slot;
    if (e >= 1 && e <= std::size(kLines)) id = kLines[e - 1].id, slot = rom.line_text_slots[e - 1];
    out.put_u32(entry + gs::VoiceTextEntry::sound_id.off, static_cast<uint32_t>(id));
    out.put_u32(entry + gs::VoiceTextEntry::text_slot.off, slot);
  }
  const uint8_t eyes_a[10] = {1, 1, 1, 1, 1, 1, 1, 1, 0, 1}, eyes_b[10] = {2, 2, 2, 2, 2, 2, 2, 2, 0, 2},
                eyes_c[10] = {1, 1, 2, 2, 2, 2, 1, 1, 0, 1}, eyes_d[3] = {0, 1, 2};
  for (uint32_t i = 0; i < 10; i++) {
    out.put_u8(w::kEyesA + i, eyes_a[i]);
    out.put_u8(w::kEyesB + i, eyes_b[i]);
    out.put_u8(w::kEyesC + i, eyes_c[i]);
  }
  for (uint32_t i = 0; i < 3; i++) out.put_u8(w::kEyesD + i, eyes_d[i]);

  out.put(v::closed_mouth_length, 1.0f);
  out.put(v::text_margin, 98.0f);
  out.put(v::single_line_offset, 6.0f);
  out.put(v::clock_rounding, 0.5f);
  out.put(v::box_even_y, 190.0f);
  out.put(v::box_odd_y, 200.0f);
  for (uint32_t a : v::kMouthRange)
    if (a != 0) out.put_f32(a, 6.0f);
  for (uint32_t a : v::kEyeFactor)
    if (a != 0) out.put_f32(a, 0.25f);
  out.put(v::closed_mouth_timer, 1.0f);
  out.put(v::mouth_renew_below, 0.0f);
  out.put(v::mouth_period_base, 2.0f);
  out.put(v::mouth_closed_below, 1.5f);
  out.put(v::open_rate, 0.1f);
  out.put(v::open_full, 1.0f);
  out.put(v::hold_time, 15.0f);
  out.put(v::hold_scroll, 1.0f);
  out.put(v::close_rate, 0.1f);
  out.put(v::alpha_scale, 255.0f);
  out.put(v::band_above, 8.0f);
  out.put(v::band_height, 40.0f);
  out.put(v::band_alpha, 0.5f);
  out.put(v::portrait_scale, 1.0f);
  out.put(v::progress_one, 1.0f);
  out.put(v::progress_done, 1.0f);
  out.put(v::line_height, 12.0f);
  out.put(v::band_limit, 24.0f);
  out.put(v::last_line_end, 1.0f);
  out.put(v::rect_scale, 4.0f);  // texture rectangles in 10.2
  out.put(v::target_cooldown, 60.0f);
  out.put(v::long_target_cooldown, 90.0f);
  out.put(v::idle_cooldown, 45.0f);
  out.put(v::score_cooldown, 60.0f);
  out.put(v::creature_cooldown, 60.0f);
  out.put(v::plain_creature_cooldown, 90.0f);
  out.put(v::value_bound, 0.5f);
  out.put_text(v::kNoticeText, "Look out!");
  out.put(v::event_wait_extra, 15.0f);
}

// The synthesizer's effect (type 6): a delay line of two taps, the first
// low-passed, the second slowly modulated. Words as effect_init reads them.
void write_effect_params(DataImageWriter out) {
  const int32_t words[] = {2, 1536,
                           // input, output, feedback, feed-forward, gain, rate (mHz), depth (1/1000), cut-off
                           0, 560, 0x2000, 0, 0x2800, 0, 0, 0x3000, 600, 1400, 0x1800, 0, 0x1C00, 300, 10, 0};
  for (uint32_t i = 0; i < std::size(words); i++)
    out.put_u32(gs::data::kSynthEffectParams + 4 * i, static_cast<uint32_t>(words[i]));
}

}  // namespace

const SoundRom& sound_rom() {
  static const SoundRom rom = build();
  return rom;
}

void write_sound_data(DataImageWriter out) {
  write_manager_data(out);
  write_voice_line_data(out, sound_rom());
  write_effect_params(out);
  write_seq_constants(out);
  write_voice_chain_data(out);
  // The microcode's data segment: the task loads 0x800 bytes from its start,
  // but the front end's menu data begins 0x3D8 bytes in (its colour rows at
  // 0x800BBF88), so the segment's own bytes (constants, handler table,
  // resampler table, parameter block) end before that.
  const std::vector<uint8_t> ucode = audiokit::ucode_data_image();
  const uint32_t own = game::frontend::menu_data::kColourRows - gs::data::kAudioUcodeData;
  for (uint32_t i = 0; i < own; i++) out.put_u8(gs::data::kAudioUcodeData + i, ucode[i]);
}

}  // namespace sound

void add_sound(Cart& c) {
  namespace gs = game::sound;
  const sound::SoundRom& rom = sound::sound_rom();
  if (rom.bank_region.size() > gs::kBankRegionSize || rom.sound_data.size() > gs::kSoundDataSize)
    throw std::length_error("the sound data does not fit its ROM region");
  // The region's leading words sit in the last page of the boot copy (whose
  // guest copy the entry clears), the records in free space behind it.
  for (const auto& f : {gs::kRegionMusicBankFile, gs::kRegionEffectsBankFile})
    c.data().put_rom_u32(gs::kBankRegionRom + f.off, get_be32(rom.bank_region, f.off));
  c.place_at(gs::kBankRegionRom + sound::kBankRecordsOffset,
             Blob(rom.bank_region.begin() + sound::kBankRecordsOffset, rom.bank_region.end()));
  c.place_at(gs::kSampleRomBase, rom.samples);
  c.place_at(gs::kSoundDataRom, rom.sound_data);
  sound::write_sound_data(c.data());
  sound::add_packed_wave_data(c);
}

}  // namespace testcart
