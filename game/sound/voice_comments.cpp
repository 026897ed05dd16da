// Spoken-line selection, the situation entries (0x0023AE80 ..
// 0x0023C11C): comments on a target, an idle remark, cries by type,
// comments on a score, pickup and kind lines and comments on a creature,
// with their chances and cooldowns.
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/records/player/object_records.h"
#include "game/records/player/player.h"
#include "game/records/sound/voice.h"
#include "game/sound/sym.h"
#include "game/sound/voice_calls.h"
#include "lib/guest/numeric.h"

namespace game::sound {

using actor::Actor;
using guest::call_guest;
using C = actor::ActorStateController;
using S = VoiceSpeaker;
namespace vd = voice_data;

namespace {

constexpr int32_t kNone = -1;

// What voice_comment_on_target reads of its target besides the type index.
namespace comment_target {
inline constexpr guest::Field<uint16_t> unk_1e0{0x1E0};  // 2003 with a source byte of 1: line 15
}  // namespace comment_target

void set_cooldown(Guest& g, uint32_t s, int32_t r, const guest::Global<float>& k) {
  g.write(s, S::cooldown, static_cast<float>(r) + k.get(g));
}

// The cooldown gate of the idle remark and the target comment.
// deviation: for an actor without a speaker the console reads the cooldown
// at address 0; the gate stays closed.
bool gate_open(Guest& g, uint32_t actor) {
  if (in_cutscene_window(g)) return false;
  const uint32_t owner = g.read(actor + Actor::controller, C::owner);
  if (call_guest<uint32_t>(g, sym::actor_status4_active, owner) != 0) return false;
  if (g.read(owner, player::Player::hit_points) <= 0) return false;
  const uint32_t s = speaker_of(g, actor);
  return s != 0 && g.read(s, S::cooldown) <= 0.0f;
}

// The gate of the creature and score comments (same deviation).
bool comment_gate_open(Guest& g, uint32_t actor) {
  if (in_cutscene_window(g)) return false;
  const uint32_t s = speaker_of(g, actor);
  return s != 0 && g.read(s, S::cooldown) <= 0.0f;
}

int32_t target_line(Guest& g, uint32_t target, int32_t roll1, int32_t& alternative) {
  alternative = 0;
  switch (g.read(target, Actor::type_index)) {
    case 100: return 0;
    case 101: return 16;
    case 102:
    case 103: return 2;
    case 104: return 3;
    case 107: return 7;
    case 108: return 8;
    case 109: return 9;
    case 110: return 6;
    case 112: return 10;
    case 2088:
    case 2089: return 17;
    case 2099:
    case 2121: return 5;
    case 2074: {
      if (roll1 >= 200) return 0;
      const uint32_t source = g.read(target, player::ObjectInstance::source);
      if (g.u8(source) == 1 && g.read(target, comment_target::unk_1e0) == 2003) {
        alternative = 14;
        return 15;
      }
      return 14;
    }
    default: return 0;
  }
}

// Line 134 on roll2 below the bound, else the given line.
int32_t rule_134(int32_t roll2, int32_t line, int32_t bound) { return roll2 < bound ? 134 : line; }

int32_t score_line(uint16_t type, int32_t flag, int32_t roll1, int32_t roll2) {
  if (type >= 1100 && type <= 1104) return flag == 0 && roll1 < 500 ? 60 : kNone;
  if (flag == 0) return kNone;
  auto plain = [&](int32_t line) { return roll1 < 300 ? line : 60; };
  auto ruled = [&](int32_t line, int32_t bound) { return roll1 < 200 ? 60 : rule_134(roll2, line, bound); };
  if (type >= 1005 && type <= 1008) return plain(45);
  if (type >= 1013 && type <= 1015) return plain(43);
  if (type >= 1019 && type <= 1022) return ruled(45, 300);
  switch (type) {
    case 1000: return plain(44);
    case 1001: return plain(42);
    case 1002: return plain(40);
    case 1003: return ruled(40, 300);
    case 1004: return ruled(42, 700);
    case 1009: return ruled(45, 700);
    case 1010: return plain(45);
    case 1011: return plain(41);
    case 1012: return ruled(41, 300);
    case 1016: return roll1 < 500 ? 53 : 60;
    case 1017: return ruled(43, 300);
    case 1018: return ruled(42, 300);
    case 2000: return ruled(40, 700);
    case 2003: return ruled(41, 700);
    case 2004: return ruled(43, 700);
    default: return kNone;
  }
}

int32_t creature_line(uint16_t type, int32_t roll1, int32_t roll2) {
  auto near = [&](int32_t line) { return roll2 < 300 ? line : 60; };
  auto far = [&](int32_t line) { return roll1 < 200 ? 52 : roll2 < 700 ? line : 60; };
  if (type >= 1019 && type <= 1022) return near(45);
  switch (type) {
    case 1003: return near(40);
    case 1012: return near(41);
    case 1017: return near(43);
    case 1018: return near(42);
    case 1004: return far(42);
    case 1009: return far(45);
    case 2000: return far(40);
    case 2003: return far(41);
    case 2004: return far(43);
    default: return kNone;
  }
}

void play_at_actor(Guest& g, int32_t id, uint32_t a) {
  call_guest<int32_t>(g, sym::sound_play_at, id, g.read(a, Actor::position[0]), g.read(a, Actor::position[1]),
                      g.read(a, Actor::position[2]), a + Actor::position.off, 0u);
}

}  // namespace

/// 0x0023AE80 voice_comment_on_target: a0 actor, a1 target (its type index
/// chooses the line). Gated by the cooldown, which every passed gate renews.
void voice_comment_on_target(Guest& g, uint32_t actor, uint32_t target) {
  if (!gate_open(g, actor)) return;
  const int32_t roll1 = roll(g, 1000);
  call_guest<int32_t>(g, sym::rand_next);
  const int32_t r3 = call_guest<int32_t>(g, sym::rand_next);
  int32_t alternative = 0;
  const int32_t line = target_line(g, target, roll1, alternative);
  say_actor_line(g, actor, line, alternative, 0, actor);
  const uint32_t s = speaker_of(g, actor);
  const uint16_t index = g.read(target, Actor::type_index);
  if (index == 2099 || index == 2121)
    set_cooldown(g, s, roll(g, 37), vd::long_target_cooldown);
  else
    set_cooldown(g, s, guest::mod_s32(r3, 30), vd::target_cooldown);
}
GUEST_ROUTINE(voice_comment_on_target);

/// 0x0023B270 voice_say_idle_line: a0 actor; line 0 when the cooldown gate
/// passes, then a new cooldown.
void voice_say_idle_line(Guest& g, uint32_t actor) {
  if (!gate_open(g, actor)) return;
  say_actor_line(g, actor, 0, kNone, 0, actor);
  set_cooldown(g, speaker_of(g, actor), roll(g, 25), vd::idle_cooldown);
}
GUEST_ROUTINE(voice_say_idle_line);

/// 0x0023B458 voice_say_type_cry: a0 player, a1 actor. The player comments
/// on creatures; characters cry out their own line 0; collectables chime.
void voice_say_type_cry(Guest& g, uint32_t player, uint32_t actor) {
  if (in_cutscene_window(g)) return;
  const int32_t roll1 = roll(g, 1000), roll2 = roll(g, 1000);
  const uint16_t type = g.read(actor, Actor::type_id);
  switch (type) {
    case 1003:
    case 1012:
    case 1017:
    case 1018:
    case 1019:
    case 1020:
    case 1021:
    case 1022: voice_comment_on_creature(g, player, actor, 0); return;
    case 1004:
    case 1009:
    case 2000:
    case 2003:
    case 2004: voice_comment_on_creature(g, player, actor, 1); return;
    case 101:
    case 102:
    case 103:
    case 104:
      if (g.u32(g.read(actor, Actor::descriptor)) == 1)
        say_bank_line(g, voice_type_bank(g, voice_type_of(g, actor)), speaker_of(g, player), 0, kNone, actor, actor);
      return;
    case 1023:
      if (roll1 < 800) play_at_actor(g, roll2 < 500 ? 801 : 401, actor);
      return;
    default: return;
  }
}
GUEST_ROUTINE(voice_say_type_cry);

/// 0x0023B82C voice_comment_on_score: a0 actor, a1 target, a2 flag. A
/// comment on what was scored; type 1023 chimes instead. The cooldown is
/// renewed whenever the gate passes.
void voice_comment_on_score(Guest& g, uint32_t actor, uint32_t target, int32_t flag) {
  if (!comment_gate_open(g, actor)) return;
  const int32_t roll1 = roll(g, 1000), roll2 = roll(g, 1000);
  const uint16_t type = g.read(target, Actor::type_id);
  if (type == 1023) {
    play_at_actor(g, 801, target);
  } else if (const int32_t line = score_line(type, flag, roll1, roll2); line != kNone) {
    say_actor_line(g, actor, line, type == 1016 ? 43 : kNone, 0, actor);
  }
  set_cooldown(g, speaker_of(g, actor), roll(g, 37), vd::score_cooldown);
}
GUEST_ROUTINE(voice_comment_on_score);

/// 0x0023BD8C voice_say_pickup_line: a0 actor, a1 player, a2 pickup sound.
/// A line by chance in place of the pickup sound, which plays otherwise;
/// inside a cut-scene window neither.
void voice_say_pickup_line(Guest& g, uint32_t actor, uint32_t player, int32_t sound) {
  if (in_cutscene_window(g)) return;
  const int32_t r = roll(g, 1000);
  int32_t line = kNone;
  switch (sound) {
    case 705:
      if (r < (g.read(player, player::Player::hit_points) >= 30 ? 500 : 300)) line = 61;
      break;
    case 703:
      if (r < 500) line = 60;
      break;
    case 715:
      if (r < 500) line = 65;
      break;
    default:
      if (r < 300) line = 60;
      break;
  }
  if (line != kNone && say_actor_line(g, actor, line, kNone, 0, actor) != kNone) return;
  call_guest<int32_t>(g, sym::sound_play, sound, 0u);
}
GUEST_ROUTINE(voice_say_pickup_line);

/// 0x0023BF9C voice_say_kind_line: a0 actor, a1 kind; line 50 for 1023, 51
/// for 1200, and line -1 of the bank for any other kind.
void voice_say_kind_line(Guest& g, uint32_t actor, int32_t kind) {
  if (in_cutscene_window(g)) return;
  say_actor_line(g, actor, kind == 1023 ? 50 : kind == 1200 ? 51 : -1, kNone, 0, actor);
}
GUEST_ROUTINE(voice_say_kind_line);

/// 0x0023C11C voice_comment_on_creature: a0 actor, a1 creature, a2 flag. A
/// comment by the creature's type; the cooldown is renewed whenever the gate
/// passes (shorter with the flag set).
void voice_comment_on_creature(Guest& g, uint32_t actor, uint32_t creature, int32_t flag) {
  if (!comment_gate_open(g, actor)) return;
  const int32_t roll1 = roll(g, 1000), roll2 = roll(g, 1000);
  if (const int32_t line = creature_line(g.read(creature, Actor::type_id), roll1, roll2); line != kNone)
    say_actor_line(g, actor, line, kNone, 0, actor);
  if (flag != 0)
    set_cooldown(g, speaker_of(g, actor), roll(g, 30), vd::creature_cooldown);
  else
    set_cooldown(g, speaker_of(g, actor), roll(g, 45), vd::plain_creature_cooldown);
}
GUEST_ROUTINE(voice_comment_on_creature);

}  // namespace game::sound
