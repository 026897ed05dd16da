// Spoken-line selection: ids and banks, alternatives, chances, gates and
// cooldowns, group lines and the results screen's lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/behaviour/sym.h"
#include "game/math/random.h"
#include "game/records/actor/actor.h"
#include "game/records/behaviour/game_options.h"
#include "game/records/frontend/results.h"
#include "game/records/game_state.h"
#include "game/records/player/object_records.h"
#include "game/records/player/player.h"
#include "game/records/player/player_data.h"
#include "game/records/sound/voice.h"
#include "game/records/world/world.h"
#include "game/sound/sym.h"
#include "game/sound/voice_calls.h"
#include "tests/sound/support/voice_fixture.h"

namespace {

using game::actor::Actor;
using game::sound::line_sound_id;
using game::guest::call_guest;
using S = game::sound::VoiceSpeaker;
using V = std::vector<std::string>;
namespace vd = game::sound::voice_data;

static_assert(line_sound_id(0, 0) == 15000);
static_assert(line_sound_id(3, 144) == 16044);

constexpr uint32_t kPlayer = 0x80700000;  // a Player record: its main actor first

// Builds on the effect fixture: a test defines lines by bank and number, fixes the random state,
// calls a guest function and compares the log of sound calls. Bench state such as the log, the
// window value, cooldowns and definitions lasts through a test, so loops over cases set back what
// the previous case changed.
class VoiceLinesTest : public soundtest::EffectTest {
 protected:
  // Built after the base class, whose guest memory and fakes it takes, so those already exist when
  // this member is constructed.
  soundtest::VoiceBench voicing{*this, g, fakes};
  void SetUp() override {
    EffectTest::SetUp();
    voicing.set_up();
    // 0.5 has an exact float form, so the test of the value line can hit the bound itself.
    g.write_f32(vd::value_bound.addr, 0.5f);
    // The cooldown bases lie 100 apart while the random part added to them stays below 45, so a
    // resulting cooldown shows which base was used: 612 can come from the 600 base but not from
    // 500.
    g.write_f32(vd::target_cooldown.addr, 100.0f);
    g.write_f32(vd::long_target_cooldown.addr, 200.0f);
    g.write_f32(vd::idle_cooldown.addr, 300.0f);
    g.write_f32(vd::score_cooldown.addr, 400.0f);
    g.write_f32(vd::creature_cooldown.addr, 500.0f);
    g.write_f32(vd::plain_creature_cooldown.addr, 600.0f);
    g.write_f32(vd::event_wait_extra.addr, 2.0f);
  }
  // The log entry expected for a line without a position. The log names the variant defined for
  // the id, not the id itself, hence the lookup; owner 0 stands for a line without an owner.
  std::string voice(int32_t id, uint32_t owner) const {
    return "play_voice " + std::to_string(voicing.variant_of(id)) + " " + voicing.hex(owner);
  }
  // The value of the n-th rand_next from the current seed (1 = the next).
  int32_t draw(int n) const { return game::math::rand_output(steps(g.u32(game::math::kRandState), n)); }
  // A main seed whose next two rand_next values are r1 and r2 modulo 1000
  // (-1: any); it becomes the seed.
  void seed_for_rolls(int32_t r1, int32_t r2) {
    using game::math::rand_output;
    using game::math::rand_step;
    uint32_t s = 1;
    // Takes the first seed from 1 upwards that fits. Both rolls must be below 1000, since the loop
    // has no other end; with -1 for both, seed 1 is taken at once.
    for (;; s++) {
      // Steps the generator twice without touching guest memory, so the guest's own first and
      // second draws from s give exactly these two outputs.
      const uint32_t s1 = rand_step(s), s2 = rand_step(s1);
      if ((r1 < 0 || rand_output(s1) % 1000 == r1) && (r2 < 0 || rand_output(s2) % 1000 == r2)) break;
    }
    g.write_u32(game::math::kRandState, s);
  }
  // The first player in play, type 101 (bank 0), with a speaker.
  uint32_t first_player() {
    // Actor slot 40 is made just to obtain an attached speaker; the tests that use this helper
    // keep their own actors in other slots.
    voicing.actor(40, 101);  // a speaker for it
    g.write(kPlayer, Actor::type_id, uint16_t{101});
    g.write(kPlayer, Actor::saved_character, int16_t{-1});
    // The player record borrows the speaker of slot 40. Its main actor lies at the start of the
    // record, so actor fields are written straight at kPlayer.
    g.write(kPlayer, Actor::speaker, voicing.speaker(voicing.kActors + 0x400 * 40));
    game::kernel::state::first_player_in_play.set(g, kPlayer);
    return kPlayer;
  }
};

TEST_F(VoiceLinesTest, TheBankComesFromTheVoiceType) {
  voicing.define_lines({voicing.line(3, 144), voicing.line(1, 144)});
  struct Case {
    const char* name;
    uint16_t type;
    bool transformed;
    int16_t character;
    int32_t id;  // -1: nothing
  };
  const Case cases[] = {
      {"type 104 speaks bank 3", 104, false, -1, 16044},
      {"transformed: its +0x350", 104, true, 102, 15444},
      {"type 145: its +0x350", 145, false, 102, 15444},
      {"a type outside the table", 145, false, 300, -1},
  };
  uint32_t i = 0;
  for (const Case& k : cases) {
    voicing.log.clear();
    // A new slot for each case, so no speaker state carries over from the line before.
    const uint32_t a = voicing.actor(i++, k.type);
    g.write(a, Actor::effects, k.transformed ? game::actor::kEffectTransform : 0u);
    g.write(a, Actor::saved_character, k.character);
    call_guest(g, sym::voice_say_line, a, 144, -1, 1);
    EXPECT_EQ(voicing.log.lines(), k.id < 0 ? V{} : V{voice(k.id, a)}) << k.name;
  }
}

// The third argument is the alternative line, -1 for none. The log is not cleared between the
// first three calls, as the two silent ones must leave it empty.
TEST_F(VoiceLinesTest, AMissingLineFallsBackOnlyToAGivenAlternative) {
  voicing.define_lines({voicing.line(0, 7)});
  const uint32_t a = voicing.actor(0, 101);
  call_guest(g, sym::voice_say_line, a, 6, -1, 1);
  EXPECT_EQ(voicing.log.lines(), V{});
  call_guest(g, sym::voice_say_line, a, 6, 8, 1);  // the alternative is missing too
  EXPECT_EQ(voicing.log.lines(), V{});
  // With a last argument of 0 the line is played at a position, here the address a + 4, with the
  // actor as owner; with 1, as in the other calls, it is played without a position.
  call_guest(g, sym::voice_say_line, a, 6, 7, 0);
  EXPECT_EQ(voicing.log.lines(), V{"play_voice_at " + std::to_string(voicing.variant_of(15007)) + " 10 " +
                                   voicing.hex(a + 4) + " " + voicing.hex(a)});
  voicing.log.clear();
  voicing.window = 1;
  call_guest(g, sym::voice_say_line, a, 7, -1, 1);
  EXPECT_EQ(voicing.log.lines(), V{});
}

TEST_F(VoiceLinesTest, TheRandomLineTriesLine100BelowTheRoll600) {
  struct Case {
    int32_t roll;
    bool has_100;
    int32_t id;
  };
  const Case cases[] = {{599, true, 15100}, {599, false, 15136}, {600, true, 15136}};
  const uint32_t a = voicing.actor(0, 101);
  for (const Case& k : cases) {
    voicing.log.clear();
    voicing.define_lines(k.has_100 ? std::vector<soundtest::DefinitionSpec>{voicing.line(0, 100), voicing.line(0, 136)}
                                   : std::vector<soundtest::DefinitionSpec>{voicing.line(0, 136)});
    seed_for(1000, static_cast<uint32_t>(k.roll));
    call_guest(g, sym::voice_say_random_line, a);
    EXPECT_EQ(voicing.log.lines(), V{voice(k.id, a)}) << k.roll << " " << k.has_100;
  }
}

// A roll below the chance speaks a line, otherwise the pickup sound plays. The chance is 500 in
// 1000 for sounds 703 and 715, and 300 for 999. For 705 it depends on health: 500 at 30 but 300 at
// 29, so roll 300 gives the sound at health 29.
TEST_F(VoiceLinesTest, APickupLineTakesThePlaceOfThePickupSoundByChance) {
  voicing.define_lines({voicing.line(0, 60), voicing.line(0, 61), voicing.line(0, 65)});
  const uint32_t a = voicing.actor(0, 101);
  struct Case {
    int32_t sound;
    int16_t health;
    int32_t roll;
    int32_t line;  // -1: the pickup sound
  };
  const Case cases[] = {
      {705, 30, 499, 61}, {705, 30, 500, -1}, {705, 29, 299, 61}, {705, 29, 300, -1}, {703, 50, 499, 60},
      {703, 50, 500, -1}, {715, 50, 499, 65}, {999, 50, 299, 60}, {999, 50, 300, -1},
  };
  for (const Case& k : cases) {
    voicing.log.clear();
    // Health is read from the player record passed as the second argument, not from the speaking
    // actor.
    g.write(kPlayer, game::player::Player::hit_points, k.health);
    seed_for(1000, static_cast<uint32_t>(k.roll));
    call_guest(g, sym::voice_say_pickup_line, a, kPlayer, k.sound);
    const V expected = k.line < 0 ? V{"play " + std::to_string(k.sound) + " 0x00000000"} : V{voice(15000 + k.line, a)};
    EXPECT_EQ(voicing.log.lines(), expected) << k.sound << " " << k.health << " " << k.roll;
  }
  voicing.define_lines({voicing.line(0, 61)});  // the chosen line is missing: the sound plays
  voicing.log.clear();
  seed_for(1000, 0);
  call_guest(g, sym::voice_say_pickup_line, a, kPlayer, 703);
  EXPECT_EQ(voicing.log.lines(), V{"play 703 0x00000000"});
  voicing.define_lines({voicing.line(0, 60)});  // a voice type the bank table does not cover: the sound plays
  voicing.log.clear();
  seed_for(1000, 0);
  call_guest(g, sym::voice_say_pickup_line, voicing.actor(1, 149), kPlayer, 703);
  EXPECT_EQ(voicing.log.lines(), V{"play 703 0x00000000"});
  voicing.log.clear();
  // In a window the pickup sound does not stand in for the line either, unlike in the two cases
  // above.
  voicing.window = 1;  // neither line nor sound
  call_guest(g, sym::voice_say_pickup_line, a, kPlayer, 703);
  EXPECT_EQ(voicing.log.lines(), V{});
}

// The result says whether the kind was accepted, not whether something was said: kind 160 with
// flag 0 returns 1 in silence. A closed gate (window, play style or full roster) returns 0 even
// for an accepted kind with the flag set.
TEST_F(VoiceLinesTest, ItemLinesAnswerForKinds160To164EvenWithoutSaying) {
  voicing.define_lines({voicing.line(0, 144)});
  // The call takes no actor; the line comes from the first player in play, who is therefore the
  // owner expected in the log.
  const uint32_t p = first_player();
  struct Case {
    const char* name;
    int32_t kind, flag;
    int32_t window;
    uint8_t play_style;
    uint32_t roster_full;
    int32_t result;
    bool says;
  };
  const Case cases[] = {
      {"flag 0", 160, 0, 0, 0, 0, 1, false},       {"flag set", 164, 1, 0, 0, 0, 1, true},
      {"another kind", 165, 1, 0, 0, 0, 0, false}, {"window", 160, 1, 1, 0, 0, 0, false},
      {"play style", 160, 1, 0, 1, 0, 0, false},   {"roster full", 160, 1, 0, 0, 1, 0, false},
  };
  for (const Case& k : cases) {
    voicing.log.clear();
    // All gates are written for every case, so one closed by an earlier case cannot hide the
    // result of a later one.
    voicing.window = k.window;
    voicing.roster_full = k.roster_full;
    guest::global(game::behaviour::GameOptions::base, game::behaviour::GameOptions::play_style).set(g, k.play_style);
    EXPECT_EQ(call_guest<int32_t>(g, sym::voice_say_item_line, k.kind, k.flag), k.result) << k.name;
    EXPECT_EQ(voicing.log.lines(), k.says ? V{voice(15144, p)} : V{}) << k.name;
  }
}

TEST_F(VoiceLinesTest, ScoreCommentsWithFlag0SpeakOnlyFor1100To1104And1023AlwaysChimes) {
  voicing.define_lines({voicing.line(0, 60), voicing.line(0, 44)});
  const uint32_t a = voicing.actor(0, 101);
  struct Case {
    uint16_t type;
    int32_t flag, roll1;
    V expected;
  };
  const uint32_t t = voicing.kActors + 0x400 * 9;
  const Case cases[] = {
      {1000, 0, 0, {}},
      {1000, 1, 299, {voice(15044, a)}},
      {1000, 1, 300, {voice(15060, a)}},
      {1102, 0, 499, {voice(15060, a)}},
      {1102, 0, 500, {}},
      {1102, 1, 0, {}},
      {1023, 0, 0, {"play_at 801 " + voicing.hex(t + 4) + " 0x00000000"}},
      {1023, 1, 0, {"play_at 801 " + voicing.hex(t + 4) + " 0x00000000"}},
  };
  for (const Case& k : cases) {
    voicing.log.clear();
    // Slot 9 is rebuilt with the new type at the same address, so t stays valid. It gets no
    // speaker, as the comment is spoken by a.
    voicing.actor(9, k.type, false);
    // The previous call left at least 400 here, which would close the gate for this case.
    g.write(voicing.speaker(a), S::cooldown, 0.0f);
    seed_for(1000, static_cast<uint32_t>(k.roll1));
    call_guest(g, sym::voice_comment_on_score, a, t, k.flag);
    EXPECT_EQ(voicing.log.lines(), k.expected) << k.type << " " << k.flag << " " << k.roll1;
    // The cooldown is renewed in the silent cases too, so a comment that came to nothing still
    // holds back the next one.
    EXPECT_GE(g.read(voicing.speaker(a), S::cooldown), 400.0f) << k.type;
  }
}

// A new cooldown is a base plus a draw modulo a bound that depends on the comment. For an idle
// line it is the first draw modulo 25 plus 300, so a draw of 1037 gives 12 + 300 = 312. Which draw
// is used shows how many rolls the function made before it.
TEST_F(VoiceLinesTest, CommentsRenewTheCooldownFromTheirOwnDrawEvenWithoutALine) {
  // No line is defined, so any change of the cooldown comes from the comment attempt itself and
  // not from a line being played.
  voicing.define_lines({});
  const uint32_t a = voicing.actor(0, 101), target = voicing.actor(9, 1, false);
  g.write(a + Actor::controller, game::actor::ActorStateController::owner, kPlayer);
  g.write(kPlayer, game::player::Player::hit_points, int16_t{10});
  struct Case {
    const char* name;
    uint16_t target_index;
    int which;  // the rand_next value of the cooldown
    int32_t mod;
    float base;
    int entry;  // 0 target, 1 creature flag 0, 2 creature flag 1, 3 idle, 4 score
  };
  const Case cases[] = {
      {"target: the third roll", 5, 3, 30, 100.0f, 0},
      {"target 2099: a fourth roll", 2099, 4, 37, 200.0f, 0},
      {"creature, flag 0", 0, 3, 45, 600.0f, 1},
      {"creature, flag 1", 0, 3, 30, 500.0f, 2},
      {"idle", 0, 1, 25, 300.0f, 3},
      {"score", 0, 3, 37, 400.0f, 4},
  };
  for (const Case& k : cases) {
    // Below zero, so the gate is open. The -2 does not show in the expected result: the cooldown
    // is overwritten, not added to.
    g.write(voicing.speaker(a), S::cooldown, -2.0f);
    g.write(target, Actor::type_index, k.target_index);
    // Taken before the call, which moves the random state on. The seed is not set back between
    // cases; each goes on from where the last one ended.
    const int32_t expected = draw(k.which) % k.mod;
    switch (k.entry) {
      case 0: call_guest(g, sym::voice_comment_on_target, a, target); break;
      case 1: call_guest(g, sym::voice_comment_on_creature, a, target, 0); break;
      case 2: call_guest(g, sym::voice_comment_on_creature, a, target, 1); break;
      case 3: call_guest(g, sym::voice_say_idle_line, a); break;
      default: call_guest(g, sym::voice_comment_on_score, a, target, 1); break;
    }
    // Exact comparison is fine here, as small whole numbers and their sums are exact in a float.
    EXPECT_EQ(g.read(voicing.speaker(a), S::cooldown), static_cast<float>(expected) + k.base) << k.name;
  }
  // A cooldown still running, or no speaker at all: a closed gate, no draw.
  const uint32_t seed = g.u32(game::math::kRandState);
  // Any draw would change the random state, so the unchanged seed checked below proves that the
  // gate comes before the rolls.
  g.write(voicing.speaker(a), S::cooldown, 1.0f);
  call_guest(g, sym::voice_say_idle_line, a);
  call_guest(g, sym::voice_comment_on_creature, a, target, 0);
  const uint32_t mute = voicing.actor(1, 101, false);
  // The same owner as for a, so that the missing speaker is what sets this actor apart.
  g.write(mute + Actor::controller, game::actor::ActorStateController::owner, kPlayer);
  call_guest(g, sym::voice_comment_on_target, mute, target);
  call_guest(g, sym::voice_comment_on_score, mute, target, 1);
  EXPECT_EQ(g.u32(game::math::kRandState), seed);
  EXPECT_EQ(g.read(voicing.speaker(a), S::cooldown), 1.0f);
}

// A group line plays one sound without an owner while several actors move their mouths. Who joins
// depends on the caller: for caller 101, types 103 and 127 stay silent, while for caller 127 the
// 101, 103 and 102 present all talk. The actor of the leading type also holds the text.
TEST_F(VoiceLinesTest, AGroupLineMovesEveryPairedMouthAndGivesOneTextBox) {
  voicing.define_lines({voicing.line(0, 200)});
  voicing.show_text(true);
  voicing.text(15200, "Together");
  struct Case {
    const char* name;
    uint16_t caller;
    std::vector<uint16_t> types;
    std::vector<int> talking;  // 0 silent, 1 talks, 2 talks with the text
  };
  const Case cases[] = {
      {"caller 101", 101, {103, 101, 127, 102, 104, 125, 126, 128, 900}, {0, 2, 0, 1, 1, 1, 1, 1, 0}},
      {"caller 127", 127, {101, 127, 103, 102}, {1, 2, 1, 1}},
      // The placement events' plain handler names no caller: as a caller
      // that leads no group.
      {"no caller", 0, {103, 101, 127, 102}, {0, 2, 0, 1}},
  };
  // The actors stand one after another, Actor::size apart, because the group line goes through
  // them as the world's actor array.
  const uint32_t base = 0x80710000;
  for (const Case& k : cases) {
    voicing.log.clear();
    // Fresh speakers for each case; otherwise mouths set moving by the previous case would still
    // count as talking.
    call_guest(g, sym::voice_reset_all);
    call_guest(g, sym::voice_speakers_alloc, voicing.kPool, 16);
    const uint32_t n = static_cast<uint32_t>(k.types.size());
    for (uint32_t i = 0; i < n; i++) {
      const uint32_t a = base + Actor::size * i;
      g.write(a, Actor::type_id, k.types[i]);
      call_guest(g, sym::voice_speaker_attach, a);
    }
    // The count limits the search to this case's actors, as records from a longer earlier case
    // still lie behind them in memory.
    g.write(game::world::World::base, game::world::World::actors, base);
    g.write(game::world::World::base, game::world::World::actor_count, static_cast<int32_t>(n));
    // The caller sits in another slot outside the world's array, so it picks the group but is not
    // among the mouths checked.
    const uint32_t caller = k.caller == 0 ? 0 : voicing.actor(20, k.caller);
    voicing.log.clear();
    call_guest(g, sym::voice_say_group_line, caller, 15200);
    for (uint32_t i = 0; i < n; i++) {
      const uint32_t s = voicing.speaker(base + Actor::size * i);
      // State 1 marks a moving mouth. Just the actor with the text also has a channel, which
      // separates values 1 and 2 of the table.
      EXPECT_EQ(g.read(s, S::state), k.talking[i] != 0 ? 1 : 0) << k.name << " " << i;
      EXPECT_EQ(g.read(s, S::channel) != 0, k.talking[i] == 2) << k.name << " " << i;
    }
    // One layout (the text owner's), then the one sound.
    EXPECT_EQ(voicing.log.lines(),
              (V{"draw2d_begin", "play_voice " + std::to_string(voicing.variant_of(15200)) + " 0x00000000"}))
        << k.name;
  }
  const uint32_t caller = voicing.actor(21, 101);
  voicing.log.clear();
  call_guest(g, sym::voice_say_group_line, caller, 30001);  // an id without definitions: no mouth moves
  EXPECT_EQ(voicing.log.lines(), V{"stream 30001"});
  EXPECT_EQ(g.read(voicing.speaker(base), S::state), 0);
}

TEST_F(VoiceLinesTest, TheResultsLinesUseTheRankedCharactersBanks) {
  namespace rs = game::frontend::results;
  // The low 12 bits of the last argument are the line's time. The extra bit 0x1000 lies above them
  // and must not count: 0x1063 & 0xFFF = 99.
  voicing.define_lines({voicing.line(1, 102), voicing.line(2, 103, 0x1000 | 99)});
  const uint32_t entries = 0x80720000;
  // Rows 4 and 5 hold characters of types 102 (bank 1) and 103 (bank 2).
  g.write(game::player::kCharacterTable + game::player::CharacterEntry::size * 4, game::player::CharacterEntry::id,
          uint16_t{102});
  g.write(game::player::kCharacterTable + game::player::CharacterEntry::size * 5, game::player::CharacterEntry::id,
          uint16_t{103});
  g.write(entries, game::frontend::ResultEntry::row, int8_t{4});
  g.write(entries + 0x20, game::frontend::ResultEntry::row, int8_t{5});
  rs::ranked_count.set(g, 2);
  // The ranking holds pointers to entries, not the entries themselves, so their spacing of 0x20 is
  // free to choose.
  g.write_u32(rs::kRankedEntries, entries);
  g.write_u32(rs::kRankedEntries + 4, entries + 0x20);
  rs::line102_owner.set(g, 0x80123456u);

  call_guest(g, sym::voice_say_event_line, 24000);
  EXPECT_EQ(voicing.log.lines(), V{});
  // The same event was silent just before; this flag is the one thing changed between the two
  // calls.
  rs::line102_allowed.set(g, 1u);
  call_guest(g, sym::voice_say_event_line, 24000);
  EXPECT_EQ(voicing.log.lines(), V{"play 15402 0x80123456"});
  voicing.log.clear();
  call_guest(g, sym::voice_say_event_line, 24001);
  EXPECT_EQ(rs::line103_awaited.get(g), 1);
  EXPECT_EQ(rs::line103_time.get(g), static_cast<float>((0x1000 | 99) & 0xFFF) + 2.0f);
  EXPECT_EQ(voicing.log.lines(), V{voice(15703, 0)});
  voicing.log.clear();
  call_guest(g, sym::voice_say_event_line, 24002);
  EXPECT_EQ(voicing.log.lines(), V{});
}

TEST_F(VoiceLinesTest, TheValueLineIs142UpToTheBound) {
  voicing.define_lines({voicing.line(0, 141), voicing.line(0, 142), voicing.line(0, 140)});
  const uint32_t p = first_player();
  call_guest(g, sym::voice_first_player_line_by_value, 0.5f);
  call_guest(g, sym::voice_first_player_line_by_value, 0.25f);
  call_guest(g, sym::voice_first_player_line_by_value, 0.75f);
  EXPECT_EQ(voicing.log.lines(), (V{voice(15142, p), voice(15142, p), voice(15141, p)}));
  voicing.log.clear();
  call_guest(g, sym::voice_first_player_line_with_notice);
  EXPECT_EQ(voicing.log.lines(),
            (V{voice(15140, p), "notice 0x800CE438 " +
                                    voicing.hex(game::kernel::GameState::at(game::kernel::GameState::root_view)) +
                                    " 0x800A88F8"}));
}

TEST_F(VoiceLinesTest, TheTargetCommentsLineByTheTargetsTypeIndex) {
  const std::vector<int32_t> lines = {0, 2, 3, 5, 6, 7, 8, 9, 10, 14, 15, 16, 17};
  const uint32_t a = voicing.actor(0, 101), target = voicing.actor(9, 1, false);
  g.write(a + Actor::controller, game::actor::ActorStateController::owner, kPlayer);
  g.write(kPlayer, game::player::Player::hit_points, int16_t{10});
  const uint32_t source = voicing.kActors + 0x400 * 30;  // what the target's source word points to
  struct Case {
    uint16_t index;
    int32_t roll1 = 0;
    uint8_t source_byte = 1;
    uint16_t unk_1e0 = 2003;
    int32_t missing = -1;  // a line left undefined
    int32_t line;
  };
  const Case cases[] = {
      {.index = 100, .line = 0},
      {.index = 101, .line = 16},
      {.index = 102, .line = 2},
      {.index = 103, .line = 2},
      {.index = 104, .line = 3},
      {.index = 105, .line = 0},
      {.index = 107, .line = 7},
      {.index = 108, .line = 8},
      {.index = 109, .line = 9},
      {.index = 110, .line = 6},
      {.index = 111, .line = 0},
      {.index = 112, .line = 10},
      {.index = 2088, .line = 17},
      {.index = 2089, .line = 17},
      {.index = 2099, .line = 5},
      {.index = 2121, .line = 5},
      {.index = 3000, .line = 0},
      {.index = 104, .missing = 3, .line = 0},  // the alternative is line 0
      {.index = 2074, .roll1 = 199, .line = 15},
      {.index = 2074, .roll1 = 199, .missing = 15, .line = 14},
      {.index = 2074, .roll1 = 199, .source_byte = 2, .line = 14},
      {.index = 2074, .roll1 = 199, .unk_1e0 = 2004, .line = 14},
      {.index = 2074, .roll1 = 200, .line = 0},
  };
  for (const Case& k : cases) {
    // The definitions are rebuilt for each case with at most one line left out, so the line taken
    // instead can be named exactly.
    std::vector<soundtest::DefinitionSpec> defs;
    for (int32_t l : lines)
      if (l != k.missing) defs.push_back(voicing.line(0, l));
    voicing.define_lines(defs);
    voicing.log.clear();
    g.write(target, Actor::type_index, k.index);
    g.write(target, game::player::ObjectInstance::source, source);
    g.write_u8(source, k.source_byte);
    g.write_u16(target + 0x1E0, k.unk_1e0);
    // Each comment renews the cooldown, so without this only the first case would speak.
    g.write(voicing.speaker(a), S::cooldown, 0.0f);
    seed_for(1000, static_cast<uint32_t>(k.roll1));
    call_guest(g, sym::voice_comment_on_target, a, target);
    EXPECT_EQ(voicing.log.lines(), V{voice(15000 + k.line, a)})
        << k.index << " roll " << k.roll1 << " missing " << k.missing;
  }
}

TEST_F(VoiceLinesTest, TheCreatureCommentsLineByTheCreaturesTypeAndRolls) {
  voicing.define_lines({voicing.line(0, 40), voicing.line(0, 41), voicing.line(0, 42), voicing.line(0, 43),
                        voicing.line(0, 45), voicing.line(0, 52), voicing.line(0, 60)});
  const uint32_t a = voicing.actor(0, 101);
  struct Case {
    uint16_t type;
    int32_t roll1, roll2;  // -1: any
    int32_t line;          // -1: none
  };
  const Case cases[] = {
      {1003, -1, 299, 40},  {1003, -1, 300, 60},  {1012, -1, 299, 41},  {1017, -1, 299, 43},  {1018, -1, 299, 42},
      {1019, -1, 299, 45},  {1022, -1, 299, 45},  {1022, -1, 300, 60},  {1004, 199, -1, 52},  {1004, 200, 699, 42},
      {1004, 200, 700, 60}, {1009, 200, 699, 45}, {2000, 200, 699, 40}, {2003, 200, 699, 41}, {2004, 200, 699, 43},
      {2004, 199, -1, 52},  {2004, 200, 700, 60}, {1023, 0, 0, -1},     {1013, 0, 0, -1},     {1000, 0, 0, -1},
  };
  const uint32_t creature = voicing.actor(9, 1, false);
  for (const Case& k : cases) {
    voicing.log.clear();
    g.write(creature, Actor::type_id, k.type);
    g.write(voicing.speaker(a), S::cooldown, 0.0f);
    // A roll given as -1 does not matter for the case, so the search may settle on any value for
    // it.
    seed_for_rolls(k.roll1, k.roll2);
    call_guest(g, sym::voice_comment_on_creature, a, creature, 0);
    EXPECT_EQ(voicing.log.lines(), k.line < 0 ? V{} : V{voice(15000 + k.line, a)})
        << k.type << " " << k.roll1 << " " << k.roll2;
  }
}

// A cry leads to a creature comment, to the actor's own line, to a chime or to nothing, by type. A
// comment is recognised by the cooldown it leaves on p, not by its line, as that depends on
// further rolls.
TEST_F(VoiceLinesTest, ATypeCryByTheActorsType) {
  voicing.define_lines(
      {voicing.line(0, 40), voicing.line(0, 42), voicing.line(0, 52), voicing.line(0, 60), voicing.line(2, 0)});
  const uint32_t p = voicing.actor(0, 101), cried = voicing.actor(9, 1, false), desc = voicing.kActors + 0x400 * 31;
  g.write(cried, Actor::descriptor, desc);
  struct Case {
    const char* name;
    uint16_t type;
    uint32_t desc_word;
    int32_t roll1, roll2;
    int32_t comment_flag;  // -1: no creature comment
    V calls;
  };
  const std::string at = " " + voicing.hex(cried + 4) + " 0x00000000";
  const Case cases[] = {
      {"1003: a creature comment, flag 0", 1003, 0, -1, -1, 0, {}},
      {"1012", 1012, 0, -1, -1, 0, {}},
      {"1017", 1017, 0, -1, -1, 0, {}},
      {"1022", 1022, 0, -1, -1, 0, {}},
      {"1004: a creature comment, flag 1", 1004, 0, -1, -1, 1, {}},
      {"1009", 1009, 0, -1, -1, 1, {}},
      {"2000", 2000, 0, -1, -1, 1, {}},
      {"2003", 2003, 0, -1, -1, 1, {}},
      {"2004", 2004, 0, -1, -1, 1, {}},
      {"103 with descriptor word 1: its own line 0 where it stands",
       103,
       1,
       -1,
       -1,
       -1,
       {"play_voice_at " + std::to_string(voicing.variant_of(15600)) + " 100 " + voicing.hex(cried + 4) + " " +
        voicing.hex(cried)}},
      {"103 with descriptor word 0", 103, 0, -1, -1, -1, {}},
      {"1023: a chime below 800", 1023, 0, 799, 499, -1, {"play_at 801" + at}},
      {"1023: the other chime", 1023, 0, 799, 500, -1, {"play_at 401" + at}},
      {"1023: no chime from 800", 1023, 0, 800, 0, -1, {}},
      {"another type", 1013, 1, -1, -1, -1, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    voicing.log.clear();
    g.write(cried, Actor::type_id, k.type);
    g.write_u32(desc, k.desc_word);
    g.write(voicing.speaker(p), S::cooldown, 0.0f);
    seed_for_rolls(k.roll1, k.roll2);
    // Read before the call moves the state. The cry draws twice before it chooses, so the
    // comment's third draw is the fifth from here.
    const int32_t fifth = draw(5);
    call_guest(g, sym::voice_say_type_cry, p, cried);
    // Without a comment the cooldown must stay at the 0 written above, even when a chime or line
    // was played.
    if (k.comment_flag < 0) {
      EXPECT_EQ(voicing.log.lines(), k.calls);
      EXPECT_EQ(g.read(voicing.speaker(p), S::cooldown), 0.0f) << "no comment";
    } else {
      // The comment's cooldown: the fifth draw, after the cry's two and the comment's two.
      const float expected =
          k.comment_flag != 0 ? static_cast<float>(fifth % 30) + 500.0f : static_cast<float>(fifth % 45) + 600.0f;
      EXPECT_EQ(g.read(voicing.speaker(p), S::cooldown), expected);
    }
  }
  voicing.log.clear();
  voicing.window = 1;
  g.write(cried, Actor::type_id, uint16_t{1023});
  // Rolls 0 and 0 would give chime 801 outside a window, so the silence comes from the window.
  seed_for_rolls(0, 0);
  call_guest(g, sym::voice_say_type_cry, p, cried);
  EXPECT_EQ(voicing.log.lines(), V{}) << "nothing in a cut-scene window";
}

TEST_F(VoiceLinesTest, KindLinesAre50And51OrLineMinus1) {
  voicing.define_lines({voicing.line(1, 50), voicing.line(1, 51), voicing.line(0, 299)});
  const uint32_t a = voicing.actor(0, 102);  // bank 1
  struct Kind {
    int32_t kind, id;
  } const kinds[] = {{1023, 15350}, {1200, 15351}, {7, 15299}};  // any other kind: line -1 of the bank
  for (const Kind& k : kinds) {
    voicing.log.clear();
    call_guest(g, sym::voice_say_kind_line, a, k.kind);
    EXPECT_EQ(voicing.log.lines(), V{voice(k.id, a)}) << k.kind;
  }
  voicing.log.clear();
  voicing.window = 1;
  call_guest(g, sym::voice_say_kind_line, a, 1023);
  EXPECT_EQ(voicing.log.lines(), V{}) << "nothing in a cut-scene window";
}

TEST_F(VoiceLinesTest, ALineBelowTheRoll200OrElseItsSound) {
  const uint32_t a = voicing.actor(0, 102);  // bank 1
  struct Either {
    int32_t flag, roll;
    bool has_line;
    int32_t id;  // a line's id, else the sound played
  };
  const Either eithers[] = {
      {1, 199, true, 15439}, {0, 199, true, 15438}, {1, 200, true, 9004}, {0, 200, true, 9010}, {1, 0, false, 9004},
  };
  for (const Either& k : eithers) {
    // In the case without its line, 138 stays defined: flag 1 must fall to its sound and not
    // borrow the other flag's line.
    voicing.define_lines(k.has_line ? std::vector<soundtest::DefinitionSpec>{voicing.line(1, 138), voicing.line(1, 139)}
                                    : std::vector<soundtest::DefinitionSpec>{voicing.line(1, 138)});
    voicing.log.clear();
    seed_for(1000, static_cast<uint32_t>(k.roll));
    call_guest(g, sym::voice_say_line_or_sound, a, k.flag);
    // The sounds here have ids below 15000, where line ids begin, so the number alone tells which
    // log entry to expect.
    const std::string call = k.id >= 15000 ? voice(k.id, a) : "play " + std::to_string(k.id) + " 0x00000000";
    EXPECT_EQ(voicing.log.lines(), V{call}) << k.flag << " " << k.roll << " " << k.has_line;
  }
  voicing.log.clear();
  voicing.window = 1;
  call_guest(g, sym::voice_say_line_or_sound, a, 1);
  EXPECT_EQ(voicing.log.lines(), V{}) << "nothing in a cut-scene window";
}

TEST_F(VoiceLinesTest, CharacterAndBankLinesHaveNoSpeakerOrOwner) {
  voicing.define_lines({voicing.line(2, 66), voicing.line(2, 137), voicing.line(5, 7)});
  // Zeroing the other entries makes index 3 the only way to bank 5: 15000 + 1500 + 7 = 16507.
  // Taking the index itself as the bank would give 15907.
  for (uint32_t i = 0; i < 8; i++) g.write_u16(game::sound::voice_words::kIndexBankTable + 2 * i, uint16_t{0});
  g.write_u16(game::sound::voice_words::kIndexBankTable + 2 * 3, uint16_t{5});
  call_guest(g, sym::voice_say_character_line, 103, 1);
  call_guest(g, sym::voice_say_character_line, 103, 0);
  call_guest(g, sym::voice_say_bank_line, 3, 7);
  EXPECT_EQ(voicing.log.lines(), (V{voice(15666, 0), voice(15737, 0), voice(16507, 0)}));
  voicing.log.clear();
  voicing.window = 1;
  call_guest(g, sym::voice_say_character_line, 103, 1);
  call_guest(g, sym::voice_say_bank_line, 3, 7);
  EXPECT_EQ(voicing.log.lines(), V{voice(16507, 0)}) << "only the bank line speaks in a cut-scene window";
}

// The same choice of bank as for spoken lines, asked for directly. The first case has saved
// character 102, which would give bank 1, so the result 3 shows that it is ignored without the
// transform.
TEST_F(VoiceLinesTest, AnActorsBankFollowsItsVoiceType) {
  struct Case {
    const char* name;
    uint16_t type;
    bool transformed;
    int16_t character;
    uint32_t bank;
  } const cases[] = {
      {"type 104", 104, false, 102, 3},
      {"transformed: its +0x350", 104, true, 102, 1},
      {"type 145: its +0x350", 145, false, 101, 0},
  };
  uint32_t i = 0;
  for (const Case& k : cases) {
    // Made without a speaker: finding the bank does not need one.
    const uint32_t a = voicing.actor(i++, k.type, false);
    g.write(a, Actor::effects, k.transformed ? game::actor::kEffectTransform : 0u);
    g.write(a, Actor::saved_character, k.character);
    EXPECT_EQ(call_guest<uint32_t>(g, sym::voice_actor_bank, a), k.bank) << k.name;
  }
}

}  // namespace
