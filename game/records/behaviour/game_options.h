// GameOptions: the settings and play choices the whole game reads, inside
// GameState at +0xAFB0. Defaults are written once at boot by
// game_options_init; the front end's menus change the fields and a loaded save
// copies all 0x11C bytes over them.
#pragma once

#include <cstdint>

#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/memory_map.h"

namespace game::behaviour {

using guest::Field;

// One 18-byte entry: entry 0 is the single-player record, entries 1 to 4 the
// per-player score entries of the split-screen game. The entry reset clears
// every byte but 7 and 17 and writes its index into bytes 2 and 3.
struct OptionsEntry {
  static constexpr Field<uint8_t> present{0x00};         // player in the match
  static constexpr Field<uint8_t> control_layout{0x01};  // entry 0: kLayoutGreyWing (kernel controllers.h) or up-tilt
  static constexpr Field<uint8_t> side{0x01};            // multi-player entries: the side chosen, 0 or 1
  static constexpr Field<uint8_t> controller{0x02};      // controller index
  static constexpr Field<uint8_t> character{0x03};       // roster row of the player's character
  static constexpr Field<uint8_t> self_kills{0x04};
  static constexpr Field<uint8_t> deaths{0x05};  // killed by other players
  static constexpr Field<uint8_t> score{0x06};   // kills of other players; the results rank by it, largest first
  static constexpr Field<uint8_t> unk_07{0x07};  // never written by the reset
  static constexpr guest::ArrayField<uint8_t, 4> deaths_by{0x08};  // by the killer's player index
  static constexpr guest::ArrayField<uint8_t, 4> kills_of{0x0C};   // by the victim's player index
  static constexpr Field<uint8_t> death_counted{0x10};             // this life's death is tallied
  static constexpr Field<uint8_t> ready{0x11};                     // never written by the reset
  static constexpr uint32_t size = 18;
};
static_assert(OptionsEntry::ready.end() == OptionsEntry::size);

struct GameOptions {
  static constexpr uint32_t base = 0x800CF710;

  static constexpr Field<uint32_t> option_word0{0x00};     // feature bits; the port's TF_CHEATS_ON forces some on
  static constexpr Field<uint8_t> option_bits0_low{0x03};  // low byte of option_word0, tested alone
  static constexpr Field<uint32_t> option_word1{0x04};     // feature bits; TF_CHEATS
  static constexpr Field<int32_t> unk_08{0x08};            // 15; read by the virtual-memory start-up and the front end
  static constexpr Field<uint16_t> music_volume{0x0C};
  static constexpr Field<uint16_t> effects_volume{0x0E};
  static constexpr Field<uint16_t> speech_volume{0x10};
  static constexpr Field<uint8_t> stereo{0x12};     // 0 mono
  static constexpr Field<uint8_t> line_text{0x13};  // on-screen text of spoken lines
  static constexpr Field<uint8_t> unk_14{0x14};     // read by the player code and two options items
  static constexpr Field<uint8_t> unk_15{0x15};
  static constexpr Field<uint8_t> unk_16{0x16};
  static constexpr Field<uint8_t> unk_17{0x17};  // not written by the defaults
  // Non-zero in the split-screen game of several players (the players' code
  // calls it the multi-player flag): no character roster, no spoken item
  // lines, a level restart goes to mode 13 instead of 11.
  static constexpr Field<uint8_t> play_style{0x18};
  static constexpr Field<uint8_t> player_count{0x19};  // players and Views of the play mode
  static constexpr Field<uint8_t> split_orientation{0x1A};
  static constexpr Field<uint8_t> unk_1B{0x1B};  // the multi-player set-up takes its time limit from it
  static constexpr Field<uint8_t> unk_1C{0x1C};  // ... and its score limit from this one
  // Level-choice index, read signed: -1 (byte 255) = none; the level runtime
  // then picks one at random.
  static constexpr Field<int8_t> level_choice{0x1D};
  // Score entries in use by the front end's results. The boot stores the
  // controllers it found here when there are 2 or more, and the player
  // set-up's side of the game reads the byte as a player count.
  static constexpr Field<uint8_t> score_entries{0x1E};
  static constexpr uint32_t entry0 = 0x1F;        // OptionsEntry of the single player
  static constexpr uint32_t score_entry0 = 0x31;  // four OptionsEntry, 18 bytes apart
  static constexpr uint32_t kScoreEntries = 4;
  static constexpr uint32_t unk_79 = 0x79;             // 3 bytes the defaults leave alone
  static constexpr uint32_t front_end_records = 0x7C;  // ten 16-byte records copied from the game's data
  static constexpr uint32_t kFrontEndRecords = 10;
  static constexpr uint32_t kFrontEndRecordSize = 16;
  static constexpr uint32_t size = 0x11C;

  static constexpr uint32_t score_entry(uint32_t i) { return score_entry0 + OptionsEntry::size * i; }
};
inline constexpr int8_t kLevelChoiceNone = -1;
static_assert(GameOptions::entry0 + OptionsEntry::size == GameOptions::score_entry0);
static_assert(GameOptions::score_entry(GameOptions::kScoreEntries) == GameOptions::unk_79);
static_assert(GameOptions::unk_79 + 3 == GameOptions::front_end_records);
static_assert(GameOptions::front_end_records + GameOptions::kFrontEndRecords * GameOptions::kFrontEndRecordSize ==
              GameOptions::size);
static_assert(GameOptions::entry0 + OptionsEntry::control_layout.off == 0x20 &&
              GameOptions::entry0 + OptionsEntry::character.off == 0x22);
static_assert(guest::memory_map::contains(guest::memory_map::kUninitialisedData, GameOptions::base, GameOptions::size));

// The options words the sound code reads every audio frame.
namespace options {

inline constexpr guest::Global<uint16_t> music_volume = guest::global(GameOptions::base, GameOptions::music_volume);
inline constexpr guest::Global<uint16_t> effects_volume = guest::global(GameOptions::base, GameOptions::effects_volume);
inline constexpr guest::Global<uint16_t> speech_volume = guest::global(GameOptions::base, GameOptions::speech_volume);
inline constexpr guest::Global<uint8_t> stereo = guest::global(GameOptions::base, GameOptions::stereo);
}  // namespace options
static_assert(options::effects_volume.addr == 0x800CF71E && options::stereo.addr == 0x800CF722);

// The game's data the defaults copy from.
namespace data {

inline constexpr uint32_t kFrontEndRecordDefaults = 0x800B2028;  // ten 16-byte records
}

}  // namespace game::behaviour
