// The player's emitter and voice cues, the nearest-player queries and the
// status and state tests.
#include <gtest/gtest.h>

#include "game/guest/call.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/game_state.h"
#include "game/records/player/player.h"
#include "game/records/player/player_manager.h"
#include "game/records/sound/emitter.h"
#include "game/records/sound/sound_player.h"
#include "game/records/world/world.h"
#include "game/screen/view.h"
#include "tests/player/support/life_fixture.h"

namespace {

using game::actor::Actor;
using game::player::Player;
using game::player::PlayerManager;
using game::guest::call_guest;
using namespace playertest;
namespace lv = life_values;

// Drives the guest's nearest-player, state, emitter and voice routines against a manager holding
// four players. Results planted in the fixture answer the sound calls, and the call log shows
// which calls were made, with which arguments and in which order. Player and actor fields are then
// read back to confirm the handle, cooldown or effect bits left behind. The log outlives a single
// guest call, so tests clear it before a step whose calls they compare.
constexpr uint32_t kOldEmitter = kMisc + 0x3000, kNewEmitter = kMisc + 0x3040;
constexpr uint32_t kSpeaker = kMisc + 0x3100;

class SoundTest : public PlayerTest {
 protected:
  LifeBench life{*this};
  void SetUp() override {
    PlayerTest::SetUp();
    life.set_up();
    build_manager(4, {0, 1, 2, 3});
  }
  uint32_t p = player(0);
  const std::string pool = hex(game::sound::kSoundEmitterPool);
};

// The two queries settle ties differently: at 15 the plain one returns the later player, 2, and
// the one with an exclusion returns the earlier, 1. Passing 0 as the excluded player leaves nobody
// out.
TEST_F(SoundTest, NearestPlayers) {
  // x = 0, 10, 20, 30: the point at 15 is as near to 1 as to 2.
  auto nearest = [&](float x) {
    return call_guest<uint32_t>(g, sym::player_nearest, PlayerManager::base, x, 0.0f, 0.0f);
  };
  auto other = [&](float x, uint32_t left_out) {
    return call_guest<uint32_t>(g, sym::player_nearest_other, PlayerManager::base, x, 0.0f, 0.0f, left_out);
  };
  EXPECT_EQ(nearest(15.0f), player(2));
  EXPECT_EQ(other(15.0f, 0u), player(1));
  // From 9, player 1 is nearest at distance 1 but is left out, so player 0 at distance 9 beats
  // player 2 at 11.
  EXPECT_EQ(other(9.0f, player(1)), player(0));
  g.write(player(0), Player::hit_points, int16_t{0});
  g.write(player(2), Player::hit_points, int16_t{-3});
  EXPECT_EQ(other(9.0f, player(1)), player(2)) << "0 hit points skipped, negative counts";
  // With players 0, 2 and 3 all at 0 hit points, the excluded player 1 must not come back as a
  // fallback; the answer is null.
  for (uint32_t i : {2u, 3u}) g.write(player(i), Player::hit_points, int16_t{0});
  EXPECT_EQ(other(9.0f, player(1)), 0u) << "only the left-out player alive";
  build_manager(1, {});
  EXPECT_EQ(nearest(0.0f), 0u);
}

TEST_F(SoundTest, StateTestAndStatusBits) {
  struct Case {
    int16_t state;
    // The rows sit on both sides of each boundary, so the accepted states are 8 to 13 and 19 to
    // 21, ends included.
    uint32_t in;
  } cases[] = {{7, 0}, {8, 1}, {13, 1}, {14, 0}, {18, 0}, {19, 1}, {21, 1}, {22, 0}};
  for (const Case& c : cases) {
    g.write(p, Player::state, c.state);
    EXPECT_EQ(call_guest<uint32_t>(g, sym::player_state_test, p), c.in) << c.state;
  }
  g.write(p, Actor::effects, 0x6u);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::actor_is_transformed, p), 1u);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::actor_status4_active, p), 1u);
  // 0x9 is the complement of 0x6 within the low four bits, so a test of the wrong bit among them
  // would show up here.
  g.write(p, Actor::effects, 0x9u);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::actor_is_transformed, p), 0u);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::actor_status4_active, p), 0u);
  // Both status tests accept a null actor and answer 0.
  EXPECT_EQ(call_guest<uint32_t>(g, sym::actor_is_transformed, 0u), 0u);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::actor_status4_active, 0u), 0u);
}

TEST_F(SoundTest, EmitterStartsOnlyWhenItCan) {
  struct Case {
    const char* name;
    int32_t paused, changing;
    bool view;
    bool starts;
  } cases[] = {
      {"paused", 1, 0, true, false},
      {"level change pending", 0, 1, true, false},
      {"no View", 0, 0, false, false},
      {"playing", 0, 0, true, true},
  };
  result["emitter_start"] = kNewEmitter;
  for (const Case& c : cases) {
    log.clear();
    g.write(p, Player::emitter, kOldEmitter);
    game::kernel::state::paused.set(g, c.paused);
    g.write(game::world::World::base, game::world::World::transition_state, c.changing);
    g.write(p, Player::view, c.view ? view(0) : 0u);
    call_guest(g, sym::player_emitter_start, p, 419);
    const std::string eye = hex(view(0) + game::screen::View::eye);
    std::vector<std::string> want;
    // When a start is refused, the old emitter must be neither stopped nor replaced. Otherwise the
    // old one is stopped before the new one starts; 000001A3 is the 419 passed in, and the eye's
    // address is handed over twice.
    if (c.starts)
      want = {"emitter_stop " + pool + " " + hex(kOldEmitter),
              "emitter_start " + pool + " 000001A3 " + eye + " " + eye + " FFFFFFFF"};
    EXPECT_EQ(calls({"emitter_stop", "emitter_start"}), want) << c.name;
    EXPECT_EQ(g.read(p, Player::emitter), c.starts ? kNewEmitter : kOldEmitter) << c.name;
  }
}

TEST_F(SoundTest, StopAndSilence) {
  call_guest(g, sym::player_emitter_stop, p);
  // Stopping does not check for a missing emitter first: the pool is still called with handle 0.
  EXPECT_EQ(calls({"emitter_stop", "sound_stop_id"}), std::vector<std::string>{"emitter_stop " + pool + " 00000000"});
  EXPECT_EQ(g.read(p, Player::emitter), 0u);
  log.clear();
  g.write(p, Player::emitter, kOldEmitter);
  g.write(kOldEmitter, game::sound::SoundEmitter::sound_id, 419);
  call_guest(g, sym::player_emitter_silence, p);
  // The sound id is read from the emitter record, so the sound is stopped before the emitter is
  // released and the handle cleared.
  EXPECT_EQ(calls({"emitter_stop", "sound_stop_id"}),
            (std::vector<std::string>{"sound_stop_id 000001A3", "emitter_stop " + pool + " " + hex(kOldEmitter)}));
  EXPECT_EQ(g.read(p, Player::emitter), 0u);
  log.clear();
  call_guest(g, sym::player_emitter_silence, p);
  // The handle is now 0, so there is no record to take a sound id from and no sound may be
  // stopped.
  EXPECT_TRUE(calls_named("sound_stop_id").empty());
}

TEST_F(SoundTest, VoiceCues) {
  const uint32_t a = touched_actor(0);
  struct Case {
    const char* name;
    uint32_t cue;
    float cooldown, k;
    int32_t variant;
    uint32_t speaker;
    bool says;
    // A cue that starts a voice channel leaves the channel's returned 2.0 plus its own constant;
    // the -1.0 row shows that a negative remainder is overwritten, not added. With no speaker no
    // channel starts, leaving the constant alone, and a silent cue leaves the cooldown untouched.
    float after;
  } cases[] = {
      {"cue 1 at 0.0", sym::player_voice_cue_1, 0.0f, lv::kCue1, 5, kSpeaker, true, 2.0f + lv::kCue1},
      {"cue 2 at 0.5", sym::player_voice_cue_2, 0.5f, lv::kCue2, 5, kSpeaker, false, 0.5f},
      {"cue 2 below 0", sym::player_voice_cue_2, -1.0f, lv::kCue2, 5, kSpeaker, true, 2.0f + lv::kCue2},
      {"no sound 407", sym::player_voice_cue_3, 0.0f, lv::kCue3, -1, kSpeaker, false, 0.0f},
      {"no speaker", sym::player_voice_cue_3, 0.0f, lv::kCue3, 5, 0, true, lv::kCue3},
  };
  result["sound_pick_variant"] = 0;
  // Stands for the value the voice channel returns, which becomes part of the new cooldown.
  fresult["voice_channel_start"] = 2.0f;
  for (const Case& c : cases) {
    log.clear();
    result["sound_pick_variant"] = static_cast<uint32_t>(c.variant);
    g.write(p, Player::voice_cooldown, c.cooldown);
    g.write(a, Actor::speaker, c.speaker);
    g.write(a, Actor::effects, 0u);
    call_guest(g, c.cue, p, a);
    EXPECT_EQ(calls_named("sound_play_voice").size(), c.says ? 1u : 0u) << c.name;
    EXPECT_EQ(g.read(p, Player::voice_cooldown), c.after) << c.name;
    // The reaction bit follows the voice, not the channel, so it is also set when the actor has no
    // speaker.
    EXPECT_EQ(g.read(a, Actor::effects), c.says ? game::actor::kEffectReaction : 0u) << c.name;
    EXPECT_EQ(calls_named("voice_channel_start").size(), c.says && c.speaker != 0 ? 1u : 0u) << c.name;
    // A cooldown of exactly 0 already lets the cue through. The variant is then looked up even in
    // the row where the pick yields -1 and nothing is said; 00000197 is 407.
    if (c.cooldown <= 0.0f) {
      EXPECT_EQ(
          calls_named("sound_pick_variant"),
          std::vector<std::string>{"sound_pick_variant " + hex(game::sound::SoundPlayer::base) + " 00000197 00000000"})
          << c.name;
    }
  }
}

}  // namespace
