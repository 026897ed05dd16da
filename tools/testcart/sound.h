// The test cartridge's sound: the bank region (the music bank with one
// instrument, the effects bank with the effect waves), the sample data behind
// it, the sound data block (effect definitions, envelopes, the music track)
// and the game data the sound manager, the audio library and the audio
// microcode read. All of it at the ROM places and guest addresses the sound
// code fixes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/records/frontend/options_menu.h"
#include "game/records/sound/sound_player.h"
#include "tools/rommaker/rom.h"
#include "tools/testcart/cart.h"
#include "tools/testcart/sound_formats.h"

namespace testcart::sound {

// Sound ids the cartridge defines, for the other modules' data.
inline constexpr int32_t kHitSound = 306;       // the player hurt by a loud hitter (game code)
inline constexpr int32_t kTriggerSound = 412;   // an object's trigger (game code); also the level's switch
inline constexpr int32_t kPickupSound = 703;    // the level's pickup: two variants
inline constexpr int32_t kVolumePreview = 353;  // the options menu's effects volume (game code)
inline constexpr int32_t kMenuSelect = 750, kMenuCursor = 751;  // the front end's (game code)
// The spoken line: line 0 of voice bank 0, which every character speaks; the
// game says it when a player is hurt by an actor.
inline constexpr uint16_t kVoiceBank = 0;
inline constexpr int32_t kLine = 15000;
inline constexpr const char* kLineText = "Ouch! That one stung.";
// The sound level's lines (line 1 to 4 of bank 0): each has its text; the
// second outranks the first, the fourth keeps the mouth closed.
struct LineDesc {
  int32_t id;
  int8_t priority;
  uint16_t expression, length;  // the speech word's; length in frame steps
  const char* text;
};
inline constexpr LineDesc kLines[] = {
    {15001, 60, 1, 45, "Welcome to the hall of echoes."},
    {15002, 70, 1, 60,
     "Listen: every voice in this hall comes back twice, once from the west wall and once from the east."},
    {15003, 60, 1, 30, "All together now!"},
    {15004, 60, 15, 20, "Hmm."},
};
// Three variants of unequal weight (1, 2 and 5) of one id below 256, whose
// starts do not repeat their last variant (the first, at definition index 0,
// excepted: a last pick of 0 reads as none); the third has a random pitch
// and plays three times in five.
inline constexpr int32_t kCrowd = 210;
inline constexpr int32_t kCrowdWeights[] = {1, 2, 5};
inline constexpr int8_t kCrowdChance = 60;
// Eighteen layers of rising priority: more than the sixteen effect voices,
// so that the last ones take over the lowest and wait for their voices.
inline constexpr int32_t kChord = 420;
inline constexpr int32_t kChordLayers = 18;
inline constexpr int8_t kChordFirstPriority = 11;
// The music: one sequence, listed under the tracks the game's code asks for:
// the main menu's (the level's areas name it too, so the music plays on into
// the level), the text pages' and the results'.
inline constexpr int32_t kMusicTrack = 10;
inline constexpr int32_t kMusicTracks[] = {kMusicTrack, 13, 20};
// The results' track (13) has a sequence of its own: a fanfare whose tempo
// quickens while its chord still sounds.
inline constexpr int32_t kFanfareTrack = 13;
inline constexpr uint32_t kFanfareTempo = 500000, kFanfareQuicker = 375000;  // microseconds a quarter note
// The speech volume's preview: a packed wave stream, listed as a track
// behind the music's.
inline constexpr int32_t kSpeechPreviewTrack = game::frontend::options_data::kVolumeCPreviewStream;
inline constexpr int32_t kSpeechPreviewBlocks = 40;

// World units around a listener within which a placed sound is heard.
inline constexpr float kHearingRange = 3000.0f;

// Where the game maps the two regions: the paging service hands them out
// upward from the end of the second code section's 512 KiB, each from an
// even page, the bank region first.
namespace detail {
constexpr uint32_t kPage = 0x1000;
constexpr uint32_t even_page_after(uint32_t addr, uint32_t size) {
  return (addr + (size + kPage - 1) / kPage * kPage + 2 * kPage - 1) / (2 * kPage) * (2 * kPage);
}
}  // namespace detail
inline constexpr uint32_t kBankRegionAddr = rommaker::kSection1Guest + 0x80000;
inline constexpr uint32_t kSoundDataAddr = detail::even_page_after(kBankRegionAddr, game::sound::kBankRegionSize);
// The bank records start behind the region's leading words, where the ROM
// leaves the boot copy.
inline constexpr uint32_t kBankRecordsOffset = 0x1000;

// Effect waves, in the effects instrument's order (the layers' wave numbers).
enum Wave : int16_t { kWaveBlip, kWaveThump, kWaveChime, kWaveVoice, kWaveNoise, kWaveCount };

struct SoundRom {
  Blob bank_region;  // from the region's start; its first kBankRecordsOffset bytes are zero but the leading words
  Blob samples;      // from the sample ROM base
  Blob sound_data;   // the sound data block
  uint32_t music_bank_file = 0, effects_bank_file = 0;
  uint32_t music_instrument = 0, effects_instrument = 0;
  uint32_t line_text_slot = 0;            // the word that holds the spoken line's text address
  std::vector<uint32_t> line_text_slots;  // the same for kLines
  std::vector<uint32_t> effect_sounds;    // the effects instrument's sounds, by wave number
  std::vector<int16_t> music_wave;        // the music sound's samples, as decoded
  std::vector<CseqTrack> tracks;          // the music sequence's tracks
  Blob sequence;                          // its data
  std::vector<CseqTrack> fanfare_tracks;  // the results' sequence
  Blob fanfare;
  Blob speech_preview;  // the preview's packed stream
};

// Built once; the same every time.
const SoundRom& sound_rom();

// The game data of the sound manager, the audio library and the microcode
// at their guest addresses.
void write_sound_data(DataImageWriter out);

}  // namespace testcart::sound
