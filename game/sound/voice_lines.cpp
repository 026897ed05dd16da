// Spoken-line selection, the general entries (0x0023C53C ..
// 0x0023DB54): lines of the first player, random and fallback lines,
// character, bank and item lines, the results screen's lines, group lines,
// the general say-a-line entry and the bank and variant queries.
#include "game/behaviour/sym.h"
#include "game/frontend/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/behaviour/game_options.h"
#include "game/records/frontend/results.h"
#include "game/records/game_state.h"
#include "game/records/player/player_data.h"
#include "game/records/screen/view.h"
#include "game/records/sound/voice.h"
#include "game/records/world/world.h"
#include "game/screen/sym.h"
#include "game/sound/effects.h"
#include "game/sound/sym.h"
#include "game/sound/voice_calls.h"
#include "lib/guest/numeric.h"

namespace game::sound {

using actor::Actor;
using guest::call_guest;
namespace vw = voice_words;
namespace vd = voice_data;

namespace {

constexpr int32_t kNone = -1;
constexpr uint32_t kLastCharacterVoice = 144;  // above it an actor speaks with its +0x350 character
constexpr int32_t kFirstStreamId = 30000;
constexpr int32_t kEventFirstLine = 24000, kEventLastLine = 24001;
constexpr int32_t kWinnerLine = 102, kLastLine = 103;
constexpr int32_t kItemKindFirst = 160, kItemKindLast = 164;
constexpr uint16_t kLeaderTypes[] = {103, 127};
constexpr uint16_t kGroupTypes[] = {101, 102, 103, 104, 125, 126, 127, 128};

template <size_t N>
bool one_of(uint16_t t, const uint16_t (&set)[N]) {
  for (uint16_t v : set)
    if (t == v) return true;
  return false;
}

// The row's character of a results entry.
int32_t results_bank(Guest& g, uint32_t entry) {
  const uint32_t character = player::character_entry(g.read(entry, frontend::ResultEntry::row));
  return voice_type_bank(g, g.read(character, player::CharacterEntry::id));
}

}  // namespace

int32_t roll(Guest& g, int32_t n) { return guest::mod_s32(call_guest<int32_t>(g, sym::rand_next), n); }

bool in_cutscene_window(Guest& g) { return call_guest<int32_t>(g, sym::cutscene_in_window) == 1; }

uint32_t first_player(const Guest& g) { return kernel::state::first_player_in_play.get(g); }

uint32_t first_view(Guest& g) { return call_guest<uint32_t>(g, sym::game_first_view, kernel::GameState::base); }

uint32_t speaker_of(const Guest& g, uint32_t actor) { return g.read(actor, Actor::speaker); }

int32_t voice_type_bank(Guest& g, uint32_t type) {
  const int32_t k = static_cast<int32_t>(type) - vw::kFirstVoiceType;
  // deviation: the console reads past the bank table for other types; their
  // lines count as not available.
  if (k < 0 || k >= vw::kVoiceTypes) return kNone;
  return g.u16(vw::kBankTable + 2u * static_cast<uint32_t>(k));
}

uint32_t voice_type_of(Guest& g, uint32_t actor) {
  const uint16_t type = g.read(actor, Actor::type_id);
  if (type >= vw::kFirstVoiceType && type <= kLastCharacterVoice &&
      call_guest<uint32_t>(g, sym::actor_is_transformed, actor) == 0)
    return type;
  return static_cast<uint16_t>(g.read(actor, Actor::saved_character));
}

int32_t say_bank_line(Guest& g, int32_t bank, uint32_t s, int32_t line, int32_t alternative, uint32_t at,
                      uint32_t owner) {
  if (bank < 0) return kNone;
  const int32_t v = voice_pick_line_variant(g, s, bank, line, alternative);
  if (v == kNone) return kNone;
  if (at != 0)
    call_guest<int32_t>(g, sym::sound_play_voice_at, v, g.read(at, Actor::position[0]), g.read(at, Actor::position[1]),
                        g.read(at, Actor::position[2]), at + Actor::position.off, owner);
  else
    call_guest<int32_t>(g, sym::sound_play_voice, v, owner);
  return v;
}

int32_t say_actor_line(Guest& g, uint32_t actor, int32_t line, int32_t alternative, uint32_t at, uint32_t owner) {
  return say_bank_line(g, voice_type_bank(g, voice_type_of(g, actor)), speaker_of(g, actor), line, alternative, at,
                       owner);
}

/// 0x0023C53C voice_first_player_line_by_value: f12 value; the first player
/// says 142 up to the bound, else 141.
void voice_first_player_line_by_value(Guest& g, float value) {
  if (in_cutscene_window(g)) return;
  const uint32_t p = first_player(g);
  say_actor_line(g, p, vd::value_bound.get(g) >= value ? 142 : 141, 141, 0, p);
}
GUEST_ROUTINE(voice_first_player_line_by_value);

/// 0x0023C6A8 voice_first_player_line_with_notice: the first player says 140
/// and the first View shows the notice.
void voice_first_player_line_with_notice(Guest& g) {
  if (in_cutscene_window(g)) return;
  const uint32_t p = first_player(g);
  say_actor_line(g, p, 140, kNone, 0, p);
  call_guest(g, sym::view_message_add, screen::Screen::base, first_view(g), vd::kNoticeText);
}
GUEST_ROUTINE(voice_first_player_line_with_notice);

/// 0x0023C7F4 voice_say_random_line: a0 actor; line 100 (falling back to
/// 136) on 600 of 1000 rolls, else 136.
void voice_say_random_line(Guest& g, uint32_t actor) {
  if (in_cutscene_window(g)) return;
  if (roll(g, 1000) < 600)
    say_actor_line(g, actor, 100, 136, 0, actor);
  else
    say_actor_line(g, actor, 136, kNone, 0, actor);
}
GUEST_ROUTINE(voice_say_random_line);

/// 0x0023C9E0 voice_say_line_or_sound: a0 actor, a1 flag; line 139 (138
/// with flag 0) on 200 of 1000 rolls when there is one, else the plain sound
/// 9004 (9010).
void voice_say_line_or_sound(Guest& g, uint32_t actor, int32_t flag) {
  if (in_cutscene_window(g)) return;
  const bool chance = roll(g, 1000) < 200;
  if (chance && say_actor_line(g, actor, flag != 0 ? 139 : 138, kNone, 0, actor) != kNone) return;
  call_guest<int32_t>(g, sym::sound_play, flag != 0 ? 9004 : 9010, 0u);
}
GUEST_ROUTINE(voice_say_line_or_sound);

/// 0x0023CBD0 voice_say_event_line: a0 event id. 24000: the winner's line
/// 102 when allowed; 24001: the last one's line 103, whose length the
/// results screen waits for.
void voice_say_event_line(Guest& g, int32_t event) {
  namespace rs = frontend::results;
  if (event == kEventFirstLine) {
    if (rs::line102_allowed.get(g) == 0) return;
    const int32_t bank = results_bank(g, g.u32(rs::kRankedEntries));
    if (bank == kNone) return;
    call_guest<int32_t>(g, sym::sound_play, line_sound_id(bank, kWinnerLine), rs::line102_owner.get(g));
  } else if (event == kEventLastLine) {
    const int32_t count = rs::ranked_count.get(g);
    const int32_t bank = results_bank(g, g.u32(rs::kRankedEntries + 4u * static_cast<uint32_t>(count - 1)));
    rs::line103_awaited.set(g, 1);
    const int32_t v = bank == kNone ? kNone
                                    : call_guest<int32_t>(g, sym::sound_pick_variant, SoundPlayer::base,
                                                          line_sound_id(bank, kLastLine), 0);
    rs::line103_time.set(g, voice_variant_duration(g, v) + vd::event_wait_extra.get(g));
    call_guest<int32_t>(g, sym::sound_play_voice, v, 0u);
  }
}
GUEST_ROUTINE(voice_say_event_line);

/// 0x0023CD68 voice_first_player_say: a0 line (-1 nothing), a1 alternative;
/// the first player says it, also inside a cut-scene window.
void voice_first_player_say(Guest& g, int32_t line, int32_t alternative) {
  if (line == kNone) return;
  const uint32_t p = first_player(g);
  say_actor_line(g, p, line, alternative, 0, p);
}
GUEST_ROUTINE(voice_first_player_say);

/// 0x0023CEC4 voice_say_group_line: a0 actor, a1 sound id. The line plays
/// once; every character of the group moves its mouth, and one of them (the
/// first 103 or 127 for such a caller, else the first other one) gets the
/// text.
void voice_say_group_line(Guest& g, uint32_t actor, int32_t id) {
  const int32_t v = call_guest<int32_t>(g, sym::sound_pick_variant, SoundPlayer::base, id, 0);
  // deviation: the placement events' plain voice handler names no actor
  // (0); a missing caller is no leader rather than a read of address 0.
  const bool leader = actor != 0 && one_of(g.read(actor, Actor::type_id), kLeaderTypes);
  bool given = false;
  const uint32_t actors = g.read(world::World::base, world::World::actors);
  const int32_t n = g.read(world::World::base, world::World::actor_count);
  for (int32_t i = 0; i < n; i++) {
    const uint32_t a = actors + Actor::size * static_cast<uint32_t>(i);
    const uint16_t type = g.read(a, Actor::type_id);
    if (!one_of(type, kGroupTypes)) continue;
    int32_t text_owner = 0;
    if (leader) {
      if (!given && one_of(type, kLeaderTypes)) text_owner = 1, given = true;
    } else {
      if (one_of(type, kLeaderTypes)) continue;
      if (!given) text_owner = 1, given = true;
    }
    if (const uint32_t s = speaker_of(g, a); s != 0)
      call_guest<float>(g, sym::voice_channel_start, s, v, 1, text_owner);
  }
  if (id >= kFirstStreamId)
    call_guest<int32_t>(g, sym::sound_start_stream, SoundPlayer::base, id, 0u);
  else
    call_guest<int32_t>(g, sym::sound_play_voice, v, 0u);
}
GUEST_ROUTINE(voice_say_group_line);

/// 0x0023D07C voice_say_line: a0 actor, a1 line, a2 alternative or -1, a3
/// non-zero: heard without place. Outside cut-scene windows the actor says
/// the line, or the alternative when the line is missing.
void voice_say_line(Guest& g, uint32_t actor, int32_t line, int32_t alternative, int32_t not_positional) {
  if (in_cutscene_window(g)) return;
  say_actor_line(g, actor, line, alternative, not_positional != 0 ? 0 : actor, actor);
}
GUEST_ROUTINE(voice_say_line);

/// 0x0023D5D8 voice_say_character_line: a0 voice type, a1 flag; line 66 (137
/// with flag 0) of that type's bank, without speaker or owner.
void voice_say_character_line(Guest& g, uint32_t type, int32_t flag) {
  if (in_cutscene_window(g)) return;
  say_bank_line(g, voice_type_bank(g, type), 0, flag != 0 ? 66 : 137, kNone, 0, 0);
}
GUEST_ROUTINE(voice_say_character_line);

/// 0x0023D6BC voice_say_item_line: a0 item kind, a1 flag. For kinds 160..164
/// the first player says 144 when the flag is set, and the result is 1; 0
/// otherwise and in cut-scene windows, with the play style on or the roster
/// full.
int32_t voice_say_item_line(Guest& g, int32_t kind, int32_t flag) {
  if (in_cutscene_window(g)) return 0;
  if (guest::global(behaviour::GameOptions::base, behaviour::GameOptions::play_style).get(g) != 0) return 0;
  if (call_guest<uint32_t>(g, sym::roster_all_active) != 0) return 0;
  if (kind < kItemKindFirst || kind > kItemKindLast) return 0;
  if (flag != 0) voice_say_line(g, first_player(g), 144, kNone, 1);
  return 1;
}
GUEST_ROUTINE(voice_say_item_line);

/// 0x0023D74C voice_say_bank_line: a0 index into the second bank table, a1
/// line; heard without place, owner or speaker, also in cut-scene windows.
void voice_say_bank_line(Guest& g, uint32_t index, int32_t line) {
  say_bank_line(g, g.u16(vw::kIndexBankTable + 2u * index), 0, line, kNone, 0, 0);
}
GUEST_ROUTINE(voice_say_bank_line);

/// 0x0023DAA4 voice_sound_id_defined: a0 sound id; 1 when it has definitions.
int32_t voice_sound_id_defined(Guest& g, int32_t id) {
  const int32_t count = g.read(SoundPlayer::base, SoundPlayer::definition_count);
  if (count == 0) return 0;
  guest::GuestFrame frame(g, 8);
  return call_guest<int32_t>(g, sym::bsearch_int, g.read(SoundPlayer::base, SoundPlayer::definition_ids), count,
                             static_cast<int32_t>(static_cast<int16_t>(id)), frame.addr(), frame.addr(4)) != 0
             ? 1
             : 0;
}
GUEST_ROUTINE(voice_sound_id_defined);

/// 0x0023DAF0 voice_actor_bank: a0 actor; its bank, 0xFFFFFFFF for a voice
/// type the bank table does not cover.
uint32_t voice_actor_bank(Guest& g, uint32_t actor) {
  return static_cast<uint32_t>(voice_type_bank(g, voice_type_of(g, actor)));
}
GUEST_ROUTINE(voice_actor_bank);

/// 0x0023DB54 voice_pick_line_variant: a0 speaker or 0, a1 bank, a2 line, a3
/// alternative or -1. The variant of the line, or of the alternative when
/// the line is missing (not tested itself); -1 when nothing is found.
int32_t voice_pick_line_variant(Guest& g, uint32_t s, int32_t bank, int32_t line, int32_t alternative) {
  int32_t id = line_sound_id(bank, line);
  if (voice_sound_id_defined(g, id) == 0) {
    if (alternative == kNone) return kNone;
    id = line_sound_id(bank, alternative);
  }
  const int32_t last = s != 0 ? g.read(s, VoiceSpeaker::last_variant_low) : 0;
  return call_guest<int32_t>(g, sym::sound_pick_variant, SoundPlayer::base, id, last);
}
GUEST_ROUTINE(voice_pick_line_variant);

}  // namespace game::sound
