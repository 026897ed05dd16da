// The game options' defaults and the routines beside them (0x00276830 ..
// 0x00276A08): the entry reset, two empty routines and the two music ducks
// that the game's data reaches through the function table.
#include "game/records/behaviour/game_options.h"

#include "game/behaviour/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/records/game_state.h"
#include "game/sound/sym.h"

namespace game::behaviour {

using guest::Guest;

namespace {

using O = GameOptions;
using E = OptionsEntry;

bool in_play_mode(const Guest& g) {
  return g.read(kernel::GameState::base, kernel::GameState::mode) == kernel::kModePlay;
}

}  // namespace

void game_options_entry_reset(Guest& g, uint32_t entry, uint8_t index);

/// 0x00276830 game_options_init: a0 the record; writes every default, in the
/// game's order (+0x16 last). Bytes +0x17, +0x79..+0x7B and bytes 7 and 17 of
/// each entry keep what memory held.
void game_options_init(Guest& g, uint32_t rec) {
  g.write(rec, O::stereo, 1);
  g.write(rec, O::music_volume, 128);
  g.write(rec, O::effects_volume, 256);
  g.write(rec, O::speech_volume, 256);
  g.write(rec, O::unk_08, 15);
  g.write(rec, O::unk_1B, 5);
  g.write(rec, O::level_choice, kLevelChoiceNone);
  g.write(rec, O::line_text, 0);
  g.write(rec, O::unk_14, 0);
  g.write(rec, O::unk_15, 0);
  g.write(rec, O::option_word0, 0);
  g.write(rec, O::option_word1, 0);
  g.write(rec, O::split_orientation, 0);
  g.write(rec, O::unk_1C, 0);
  g.write(rec, O::score_entries, 2);
  for (uint32_t i = 0; i < O::kScoreEntries; i++)
    game_options_entry_reset(g, rec + O::score_entry(i), static_cast<uint8_t>(i));
  game_options_entry_reset(g, rec + O::entry0, 0);
  g.write(rec + O::entry0, E::present, 1);
  g.write(rec, O::play_style, 0);
  g.write(rec, O::player_count, 1);
  g.copy(rec + O::front_end_records, data::kFrontEndRecordDefaults, O::kFrontEndRecords * O::kFrontEndRecordSize);
  g.write(rec, O::unk_16, 0);
}
GUEST_ROUTINE(game_options_init);

/// 0x00276988 game_options_entry_reset: a0 an OptionsEntry, a1 its index
/// byte; clears every byte but 2, 3 (the index), 7 and 17.
void game_options_entry_reset(Guest& g, uint32_t entry, uint8_t index) {
  for (Field<uint8_t> f : {E::present, E::control_layout, E::self_kills, E::deaths, E::score, E::death_counted})
    g.write(entry, f, 0);
  g.fill(entry + E::deaths_by.off, 0, 8);
  g.write(entry, E::controller, index);
  g.write(entry, E::character, index);
}
GUEST_ROUTINE(game_options_entry_reset);

/// 0x002769CC game_options_nop_1: empty; reached from the game's data.
void game_options_nop_1(Guest&) {}
GUEST_ROUTINE(game_options_nop_1);

/// 0x002769D4 game_options_nop_2: empty; reached from the game's data.
void game_options_nop_2(Guest&) {}
GUEST_ROUTINE(game_options_nop_2);

/// 0x002769DC music_duck_in_mode13: ducks the music while a level plays.
void music_duck_in_mode13(Guest& g) {
  if (in_play_mode(g)) guest::call_guest(g, sym::music_duck);
}
GUEST_ROUTINE(music_duck_in_mode13);

/// 0x00276A08 music_duck_by_flag: a0 a record whose first field is an s16.
/// While a level plays, 3 un-ducks the music and any other value ducks it.
int32_t music_duck_by_flag(Guest& g, uint32_t rec) {
  if (in_play_mode(g)) guest::call_guest(g, g.s16(rec) == 3 ? sym::music_unduck : sym::music_duck);
  return 0;
}
GUEST_ROUTINE(music_duck_by_flag);

}  // namespace game::behaviour
