// How a player is hurt and leaves play (0x0022D66C..0x00238504): the hit
// hook of its body and held item, the damage rule, the multi-player kill
// tallies and kill messages, the match-over tests, and the way out of play.
#include <bit>
#include <vector>

#include "game/actor/sym.h"
#include "game/behaviour/sym.h"
#include "game/frontend/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/player/player_steps.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/hit_records.h"
#include "game/records/game_state.h"
#include "game/records/kernel/controllers.h"
#include "game/records/player/life_data.h"
#include "game/records/player/object_records.h"
#include "game/records/player/state_table.h"
#include "game/records/screen/view.h"
#include "game/records/world/world.h"
#include "game/screen/sym.h"
#include "game/sound/sym.h"
#include "game/world/sym.h"
#include "lib/guest/numeric.h"

namespace game::player {

using actor::Actor;
using actor::ActorStateController;
using actor::HitRecord;
using guest::call_guest;
using kernel::GameState;

namespace {

constexpr uint32_t kCheatNoDamage = 0x1;  // GameOptions::option_word0
constexpr int32_t kDamageAlways = 999;    // applies even while protected
constexpr int32_t kLineLowHealth = 132, kLineDeath = 131;
constexpr int32_t kNoAlternative = -1;
constexpr uint32_t kNotPositional = 1;
constexpr int16_t kLowHealthFrom = 26, kLowHealthAt = 24;
constexpr int32_t kFlashFull = 255, kFlashMin = 128, kFlashPerDamage = 20;
constexpr uint32_t kFlashFrames = 30, kFlashFramesDying = 12;
constexpr uint32_t kEventArrive = 1;
constexpr uint16_t kTypeLoudHitter = 1000;  // an actor whose hits make a sound
constexpr int32_t kHitSound = 306;
constexpr int32_t kHitRumble = 6;
constexpr float kOutOfPlayFade = std::bit_cast<float>(0x3DCCCCCDu);       // 0.1
constexpr uint32_t kMessageLimit = PlayerManager::kKillMessageBytes - 1;  // characters before the terminator
constexpr uint32_t kKillMessageRing = 4;

template <class T>
T gs(const Guest& g, guest::Field<T> f) {
  return g.read(GameState::base, f);
}

uint32_t input_controller(const Guest& g, uint32_t p) {
  return g.read(p + Player::input, kernel::PlayerInput::controller);
}
uint32_t options_of(const Guest& g, uint32_t p) { return g.read(p, Player::options); }
void bump(Guest& g, uint32_t addr) { g.write_u8(addr, static_cast<uint8_t>(g.u8(addr) + 1)); }

// The name text of P's character.
uint32_t name_of(const Guest& g, uint32_t p) {
  const uint32_t entry = kCharacterTable + CharacterEntry::size * static_cast<uint32_t>(g.read(p, Player::character));
  return g.u32(g.read(entry, CharacterEntry::name));
}

// The ended-match tests of match_is_over, for a multi-player match.
bool match_ended(Guest& g, uint32_t manager) {
  if (gs(g, GameState::end_countdown) != 0.0f) return true;
  if (gs(g, GameState::time_left) <= 0.0f && gs(g, GameState::time_limit_on) != 0) return true;
  return call_guest<uint32_t>(g, sym::match_score_limit_reached, manager) != 0;
}

// The killer of a hit: the player owning the source, the hurt one for no source.
uint32_t killer_of(Guest& g, uint32_t a, uint32_t hurt, uint32_t source) {
  if (source == 0) return hurt;
  const uint8_t kind = g.read(source, Actor::kind);
  uint32_t k = 0;
  if (kind == actor::kRecordObject) {
    const uint32_t e = g.read(source, ObjectInstance::source);
    if (e != 0 && g.read(e, Actor::kind) == actor::kRecordActor && (g.read(e, Actor::flags) & actor::kActorPlayer))
      k = g.read(controller_of(e), ActorStateController::owner);
    call_guest(g, sym::voice_comment_on_target, a, source);
  } else if (kind == actor::kRecordActor) {
    if (g.read(source, Actor::flags) & actor::kActorPlayer)
      k = g.read(controller_of(source), ActorStateController::owner);
    call_guest(g, sym::voice_say_idle_line, a);
    if (g.read(source, Actor::type_id) == kTypeLoudHitter)
      call_guest(g, sym::sound_play_at, kHitSound, g.read(source, Actor::position[0]),
                 g.read(source, Actor::position[1]), g.read(source, Actor::position[2]), 0u, 0u);
  }
  return k;
}

void tally_kill(Guest& g, uint32_t killer, uint32_t victim) {
  const uint32_t manager = PlayerManager::base;
  const uint32_t vo = options_of(g, victim), ko = options_of(g, killer);
  g.write(vo, GameOptionsPlayer::death_counted, 1);
  const uint32_t k = call_guest<uint32_t>(g, sym::player_index, manager, killer);
  bump(g, vo + GameOptionsPlayer::deaths_by[0].off + k);
  const uint32_t v = call_guest<uint32_t>(g, sym::player_index, manager, victim);
  bump(g, ko + GameOptionsPlayer::kills_of[0].off + v);
  if (k == v) {
    bump(g, vo + GameOptionsPlayer::self_kills.off);
    call_guest(g, sym::kill_message_show, manager, name_of(g, victim), name_of(g, victim));
  } else {
    bump(g, vo + GameOptionsPlayer::deaths.off);
    bump(g, ko + GameOptionsPlayer::score.off);
    call_guest(g, sym::kill_message_show, manager, name_of(g, killer), name_of(g, victim));
  }
}

// Appends the zero-terminated guest text at src to out, up to the limit.
void append_text(const Guest& g, std::vector<uint8_t>& out, uint32_t src) {
  for (uint32_t a = src; out.size() < kMessageLimit; a++) {
    const uint8_t c = g.u8(a);
    if (c == 0) return;
    out.push_back(c);
  }
}
void append_char(std::vector<uint8_t>& out, uint8_t c) {
  if (out.size() < kMessageLimit) out.push_back(c);
}

}  // namespace

/// 0x0022D66C player_hit_hook: a0 the hit Actor (body or held item), a1 its
/// controller (not read), a2 HitRecord. Damage by the hit, a rumble, and in a
/// player's first death of a life the kill tally of whoever owned the source.
void player_hit_hook(Guest& g, uint32_t a, guest::Unread, uint32_t hit) {
  const uint32_t hurt = g.read(controller_of(a), ActorStateController::owner);
  if (call_guest<uint32_t>(g, sym::match_is_over, PlayerManager::base) == 1) return;
  call_guest(g, sym::actor_resize_double, a, hit);
  const uint32_t killer = killer_of(g, a, hurt, g.read(hit, HitRecord::source));
  const int32_t damage = g.read(hit, HitRecord::kind);  // the damage of a hit on a player
  float strength = static_cast<float>(damage) * data::hit_rumble_gain.get(g);
  if (const float cap = data::hit_rumble_cap.get(g); strength > cap) strength = cap;
  call_guest(g, sym::world_rumble_trigger, world::World::base,
             input_controller(g, hurt) + kernel::ControllerRecord::rumble_pool, kHitRumble, 0.0f, 0.0f, 0.0f,
             data::hit_rumble_time.get(g), strength);
  call_guest(g, sym::player_take_damage, hurt, a, damage, guest::unread, guest::unread);
  if (killer == 0 || g.read(hurt, Player::hit_points) != 0 ||
      g.read(options_of(g, hurt), GameOptionsPlayer::death_counted) != 0)
    return;
  tally_kill(g, killer, hurt);
}
GUEST_ROUTINE(player_hit_hook);

/// 0x0022E900 player_take_damage: a0 Player, a1 the Actor it concerns, a2
/// damage (a3 and the stack word are not read). Armor first, then hit
/// points; the low-health line, the dying state and the View's flash.
void player_take_damage(Guest& g, uint32_t p, uint32_t a, int32_t d, guest::Unread, guest::Unread) {
  if ((g.read(p, Player::protection_timer) != 0.0f || (kernel::state::option_word0.get(g) & kCheatNoDamage)) &&
      d != kDamageAlways)
    return;
  d = call_guest<int32_t>(g, sym::player_link_absorb_damage, p, a, d);
  if (d <= 0) return;
  const bool was_empty = g.read(p, Player::hit_points) == 0;
  int32_t excess = d;
  if (const int16_t armor = g.read(p, Player::armor); armor != 0) {
    const auto left = static_cast<int16_t>(armor - d);
    excess = left < 0 ? -left : 0;
    g.write(p, Player::armor, static_cast<int16_t>(left < 0 ? 0 : left));
  }
  const int16_t h = g.read(p, Player::hit_points);
  const auto after = static_cast<int32_t>(static_cast<uint32_t>(h) - static_cast<uint32_t>(excess));
  const auto hp = static_cast<int16_t>(after >= 0 ? after : 0);
  g.write(p, Player::hit_points, hp);
  if (hp > 0 && h >= kLowHealthFrom && hp <= kLowHealthAt)
    call_guest(g, sym::voice_say_line, p, kLineLowHealth, kNoAlternative, kNotPositional);
  for (uint32_t actor : {p + Player::body, p + Player::held, p + Player::held_copy})
    g.write(controller_of(actor), ActorStateController::hit_points, static_cast<uint16_t>(hp));
  int32_t peak = kFlashFull;
  uint32_t frames = kFlashFramesDying;
  if (hp != 0) {
    peak = guest::div_s32(static_cast<int32_t>(static_cast<uint32_t>(d) * kFlashFull), kFlashPerDamage);
    if (peak >= 256) peak = kFlashFull;
    if (peak < kFlashMin) peak = kFlashMin;
    frames = kFlashFrames;
  } else if (!was_empty) {
    player_set_state(g, p, a, kStateDying);
    call_guest(g, sym::voice_say_line, a, kLineDeath, kNoAlternative, kNotPositional);
    call_guest(g, sym::events_fire_for_actor, a, kEventArrive, guest::unread);
  }
  if (g.read(p, Player::state) == kStateOutOfPlay) return;
  const uint32_t view = g.read(p, Player::view);
  // deviation: the game flashes the View unchecked; a player without one gets no flash.
  if (view == 0) return;
  const uint32_t other = g.read(p, Player::armor) != 0 ? 255u : 0u;
  call_guest(g, sym::view_flash_start, view, static_cast<uint32_t>(peak), 255u, other, other, 0u, 0u,
             (static_cast<uint32_t>(peak) & 0xFF) / frames);
}
GUEST_ROUTINE(player_take_damage);

/// 0x00236BB4 player_index: a0 PlayerManager, a1 Player; its place in the array.
uint32_t player_index(Guest& g, uint32_t manager, uint32_t p) {
  return guest::div_u32(p - g.read(manager, PlayerManager::player_array), Player::size);
}
GUEST_ROUTINE(player_index);

/// 0x00237A90 match_is_over: a0 PlayerManager. 1 once a multi-player match
/// has ended by its countdown, its time limit or its score limit.
uint32_t match_is_over(Guest& g, uint32_t manager) {
  if (!is_multi_player(g)) return 0;
  return match_ended(g, manager) ? 1 : 0;
}
GUEST_ROUTINE(match_is_over);

/// 0x00237E78 match_score_limit_reached: a0 PlayerManager. 1 when a player
/// in play has the score limit's kills; never with no limit.
uint32_t match_score_limit_reached(Guest& g, uint32_t manager) {
  const int32_t limit = gs(g, GameState::score_limit);
  if (limit == 0) return 0;
  for (uint32_t p = g.read(manager, PlayerManager::play_head); p != 0; p = g.read(p, Player::list_next))
    if (static_cast<int32_t>(g.read(options_of(g, p), GameOptionsPlayer::score)) >= limit) return 1;
  return 0;
}
GUEST_ROUTINE(match_score_limit_reached);

/// 0x00237EC4 kill_message_show: a0 PlayerManager, a1 first name, a2 second
/// name. "first text" for one name twice, else "first text second", in the
/// next of the four buffers, shown in every player's View.
void kill_message_show(Guest& g, uint32_t manager, uint32_t first, uint32_t second) {
  const int32_t k = g.read(manager, PlayerManager::kill_message_index);
  const uint32_t buffer =
      manager + PlayerManager::kill_messages + PlayerManager::kKillMessageBytes * static_cast<uint32_t>(k);
  const bool self = first == second;
  std::vector<uint8_t> text;
  text.reserve(PlayerManager::kKillMessageBytes);
  // deviation: the game copies without a bound and a long name runs into the
  // next buffer (the last one into the Screen); the message is cut to its buffer.
  append_text(g, text, first);
  append_char(text, ' ');
  append_text(g, text, self ? data::self_kill_text.get(g) : data::kill_text.get(g));
  if (!self) {
    append_char(text, ' ');
    append_text(g, text, second);
  }
  text.push_back(0);
  for (uint32_t i = 0; i < text.size(); i++) g.write_u8(buffer + i, text[i]);
  for_each_in_play(g, manager, [&](uint32_t p) {
    if (const uint32_t view = g.read(p, Player::view); view != 0)
      call_guest(g, sym::view_message_add, game::screen::Screen::base, view, buffer);
  });
  g.write(manager, PlayerManager::kill_message_index, guest::mod_s32(k + 1, kKillMessageRing));
}
GUEST_ROUTINE(kill_message_show);

/// 0x002379D0 player_extra_actors_deactivate: a0 Player or 0; the held item
/// and its copy leave play.
void player_extra_actors_deactivate(Guest& g, uint32_t p) {
  if (p == 0) return;
  for (uint32_t a : {p + Player::held, p + Player::held_copy})
    g.write(a, Actor::flags, g.read(a, Actor::flags) & ~actor::kActorActive);
}
GUEST_ROUTINE(player_extra_actors_deactivate);

/// 0x00238504 player_out_of_play: a0 Player. Single-player: the game-over
/// menu. Multi-player: the View fades, the actors leave play, the controller
/// calms, and unless the match is over the rejoin menu opens.
void player_out_of_play(Guest& g, uint32_t p) {
  const uint32_t view = g.read(p, Player::view);
  const uint32_t controller = input_controller(g, p);
  // deviation: the game opens the menus and fades the View unchecked; a
  // player without a View gets neither.
  auto open_menu = [&](uint32_t menu) {
    if (view != 0) call_guest(g, sym::menu_open, view + game::screen::View::menus, menu, p, controller, 0u);
  };
  if (!is_multi_player(g)) {
    open_menu(data::kOutOfPlayMenuSingle);
    return;
  }
  if (view != 0) call_guest(g, sym::fade_start_out, view, kOutOfPlayFade);
  g.write(p, Actor::flags, g.read(p, Actor::flags) & ~actor::kActorActive);
  player_extra_actors_deactivate(g, p);
  call_guest(g, sym::rumble_init_one, controller);
  call_guest(g, sym::input_set_mode_one, controller, 0u);
  if (!match_ended(g, PlayerManager::base)) open_menu(data::kOutOfPlayMenuMulti);
}
GUEST_ROUTINE(player_out_of_play);

}  // namespace game::player
