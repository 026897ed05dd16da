// The player's own sound and voice cues, and the small queries about players
// and actors (0x00236A9C..0x002388A8): the emitter that plays at the View's
// camera point, the three cries that start a reaction, the nearest players,
// the status tests and a state test.
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/player/player_steps.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/game_state.h"
#include "game/records/player/life_data.h"
#include "game/records/player/state_table.h"
#include "game/records/screen/view.h"
#include "game/records/sound/emitter.h"
#include "game/records/sound/sound_player.h"
#include "game/records/world/world.h"
#include "game/sound/sym.h"

namespace game::player {

using actor::Actor;
using guest::call_guest;
using sound::kSoundEmitterPool;

namespace {

constexpr int32_t kCrySound = 407;
constexpr int32_t kNoVariant = -1;
constexpr int32_t kEmitterTag = -1;
constexpr int16_t kStateTestFirst = 8, kStateTestLast = 13;

void emitter_stop(Guest& g, uint32_t p) {
  call_guest(g, sym::emitter_stop, kSoundEmitterPool, g.read(p, Player::emitter));
  g.write(p, Player::emitter, 0);
}

void voice_cue(Guest& g, uint32_t p, uint32_t a, guest::Global<float> k) {
  if (g.read(p, Player::voice_cooldown) > 0.0f) return;
  const int32_t v = call_guest<int32_t>(g, sym::sound_pick_variant, sound::SoundPlayer::base, kCrySound, 0);
  if (v == kNoVariant) return;
  call_guest(g, sym::sound_play_voice, v, a);
  float length = 0.0f;
  // deviation: the game starts the talking face of a speaker word of 0; an
  // actor without a VoiceSpeaker has no face to start and its line no length.
  if (const uint32_t speaker = g.read(a, Actor::speaker); speaker != 0)
    length = call_guest<float>(g, sym::voice_channel_start, speaker, v, 0u, 0u);
  g.write(p, Player::voice_cooldown, length + k.get(g));
  g.write(a, Actor::effects, g.read(a, Actor::effects) | actor::kEffectReaction);
}

float distance2(const Guest& g, uint32_t q, float x, float y, float z) {
  const float dx = g.read(q, Actor::position[0]) - x;
  const float dy = g.read(q, Actor::position[1]) - y;
  const float dz = g.read(q, Actor::position[2]) - z;
  return dx * dx + dy * dy + dz * dz;
}

}  // namespace

/// 0x00236A9C player_nearest: a0 PlayerManager, a1..a3 the point (float
/// bits). The player in play nearest to it, the later of equals; 0 for none.
uint32_t player_nearest(Guest& g, uint32_t manager, float x, float y, float z) {
  uint32_t best = 0;
  float best_d = 0.0f;
  for_each_in_play(g, manager, [&](uint32_t q) {
    const float d = distance2(g, q, x, y, z);
    if (best == 0 || best_d >= d) {
      best = q;
      best_d = d;
    }
  });
  return best;
}
GUEST_ROUTINE(player_nearest);

/// 0x00236B1C player_nearest_other: a0 PlayerManager, a1..a3 the point,
/// stack +0x10 the player to leave out. The nearest other player with hit
/// points, the earlier of equals; 0 for none.
uint32_t player_nearest_other(Guest& g, uint32_t manager, float x, float y, float z, uint32_t left_out) {
  uint32_t best = 0;
  float best_d = 0.0f;
  for_each_in_play(g, manager, [&](uint32_t q) {
    if (q == left_out || g.read(q, Player::hit_points) == 0) return;
    const float d = distance2(g, q, x, y, z);
    if (best == 0 || best_d > d) {
      best = q;
      best_d = d;
    }
  });
  return best;
}
GUEST_ROUTINE(player_nearest_other);

/// 0x00237638 actor_status4_active: a0 Actor or 0; 1 while its view overlay runs.
uint32_t actor_status4_active(Guest& g, uint32_t a) {
  return a != 0 && (g.read(a, Actor::effects) & actor::kEffectViewOverlay) ? 1 : 0;
}
GUEST_ROUTINE(actor_status4_active);

/// 0x0023766C actor_is_transformed: a0 Actor or 0; 1 while its transform effect runs.
uint32_t actor_is_transformed(Guest& g, uint32_t a) {
  return a != 0 && (g.read(a, Actor::effects) & actor::kEffectTransform) ? 1 : 0;
}
GUEST_ROUTINE(actor_is_transformed);

/// 0x002376C4 player_emitter_start: a0 Player, a1 sound id. The player's one
/// sound starts over at its View's camera point and follows it; nothing
/// while paused, during a level change or without a View.
void player_emitter_start(Guest& g, uint32_t p, int32_t id) {
  if (g.read(world::World::base, world::World::transition_state) != 0 || kernel::state::paused.get(g) != 0) return;
  const uint32_t view = g.read(p, Player::view);
  if (view == 0) return;
  call_guest(g, sym::emitter_stop, kSoundEmitterPool, g.read(p, Player::emitter));
  const uint32_t eye = view + game::screen::View::eye;
  g.write(p, Player::emitter,
          call_guest<uint32_t>(g, sym::emitter_start, kSoundEmitterPool, id, eye, eye, kEmitterTag));
}
GUEST_ROUTINE(player_emitter_start);

/// 0x0023774C player_emitter_silence: a0 Player; as player_emitter_stop, and
/// every voice of the emitter's sound stops with it.
void player_emitter_silence(Guest& g, uint32_t p) {
  if (const uint32_t e = g.read(p, Player::emitter); e != 0)
    call_guest(g, sym::sound_stop_id, g.read(e, sound::SoundEmitter::sound_id));
  emitter_stop(g, p);
}
GUEST_ROUTINE(player_emitter_silence);

/// 0x0023779C player_emitter_stop: a0 Player; its emitter goes back to the pool.
void player_emitter_stop(Guest& g, uint32_t p) { emitter_stop(g, p); }
GUEST_ROUTINE(player_emitter_stop);

/// 0x00237A2C player_state_test: a0 Player; 1 in states 8..13 and 19..21.
uint32_t player_state_test(Guest& g, uint32_t p) {
  const int16_t s = g.read(p, Player::state);
  return (s >= kStateTestFirst && s <= kStateTestLast) || (s >= kStateReactGround && s <= kStateReactFree) ? 1 : 0;
}
GUEST_ROUTINE(player_state_test);

/// 0x00238768 player_voice_cue_1: a0 Player, a1 the speaking Actor. A cry
/// and a reaction for the cry's length plus the cue's own constant.
void player_voice_cue_1(Guest& g, uint32_t p, uint32_t a) { voice_cue(g, p, a, data::voice_cue_cooldown_1); }
GUEST_ROUTINE(player_voice_cue_1);

/// 0x00238808 player_voice_cue_2: as player_voice_cue_1 with its own constant.
void player_voice_cue_2(Guest& g, uint32_t p, uint32_t a) { voice_cue(g, p, a, data::voice_cue_cooldown_2); }
GUEST_ROUTINE(player_voice_cue_2);

/// 0x002388A8 player_voice_cue_3: as player_voice_cue_1 with its own constant.
void player_voice_cue_3(Guest& g, uint32_t p, uint32_t a) { voice_cue(g, p, a, data::voice_cue_cooldown_3); }
GUEST_ROUTINE(player_voice_cue_3);

}  // namespace game::player
