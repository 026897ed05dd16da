// Voice speakers and channels: the pool, the talking state a line starts,
// the per-frame states, the text layout and the box places.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/frontend/video_mode.h"
#include "game/records/actor/actor.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/screen/text_state.h"
#include "game/records/sound/voice.h"
#include "game/sound/sym.h"
#include "tests/sound/support/voice_fixture.h"

namespace {

using game::actor::Actor;
using game::guest::call_guest;
using S = game::sound::VoiceSpeaker;
using Ch = game::sound::VoiceChannel;
using L = game::sound::VoiceTextLine;
namespace vw = game::sound::voice_words;

// The speech word carries the expression in its top four bits and the length from bit 2 up: 0x10A0
// is expression 1 with length 40. The lowest two bits do not count towards the length.
constexpr uint16_t kSpeech40 = 0x1000 | (40 << 2);

class VoiceSpeakersTest : public soundtest::EffectTest {
 protected:
  soundtest::VoiceBench voicing{*this, g, fakes};
  void SetUp() override {
    EffectTest::SetUp();
    voicing.set_up();
    // The tests reach these as ids 15001 to 15004: a plain line of length 40, one without a
    // length, one with expression 15, and one that is left without text.
    voicing.define_lines({voicing.line(0, 1, kSpeech40), voicing.line(0, 2, 0x1002),
                          voicing.line(0, 3, 0xF000 | (40 << 2)), voicing.line(0, 4, kSpeech40)});
  }
  float start(uint32_t s, int32_t id, int32_t group = 0, int32_t owner = 0) {
    return call_guest<float>(g, sym::voice_channel_start, s, voicing.variant_of(id), group, owner);
  }
  std::string text_of(uint32_t ch, uint32_t i) const {
    std::string t;
    for (uint32_t a = Ch::line(ch, i) + L::text; g.u8(a) != 0 && t.size() < 200; a++) t += static_cast<char>(g.u8(a));
    return t;
  }
  std::vector<std::string> lines_of(uint32_t ch) const {
    std::vector<std::string> out;
    for (int32_t i = 0; i < g.read(ch, Ch::line_count); i++) out.push_back(text_of(ch, static_cast<uint32_t>(i)));
    return out;
  }
};

// The actors are made in the order a, b, c, so the pool of two is spent when c comes and c has
// speaker 0. After the detach speaker(a) gives 0 although a record is free, so the lookup does not
// take one; the freed first record goes to the next take.
TEST_F(VoiceSpeakersTest, SpeakersAreTakenInArrayOrderFreshAndAnExhaustedPoolGivesNone) {
  call_guest(g, sym::voice_speakers_alloc, voicing.kPool, 2);
  const uint32_t records = g.read(voicing.kPool, game::sound::VoiceSpeakerPool::records);
  // The stale values go in before the actors exist, so the take itself has to reset them: cooldown
  // 5 to 0, mouth 6 to 1 and last_variant 9 to -1.
  g.write(records, S::cooldown, 5.0f);  // a stale record
  g.write(records, S::mouth, uint16_t{6});
  g.write(records, S::last_variant, 9);
  const uint32_t a = voicing.actor(0, 101), b = voicing.actor(1, 102), c = voicing.actor(2, 103);
  EXPECT_EQ(voicing.speaker(a), records);
  EXPECT_EQ(voicing.speaker(b), records + S::size);
  EXPECT_EQ(voicing.speaker(c), 0u);
  EXPECT_EQ(g.read(records, S::owner), a);
  EXPECT_EQ(g.read(records, S::cooldown), 0.0f);
  EXPECT_EQ(g.read(records, S::mouth), 1);
  EXPECT_EQ(g.read(records, S::last_variant), -1);
  call_guest(g, sym::voice_speaker_detach, a);
  EXPECT_EQ(voicing.speaker(a), 0u);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::voice_speaker_take, voicing.kPool), records);
}

TEST_F(VoiceSpeakersTest, AFailedAllocationLeavesThePoolWithoutRecords) {
  voicing.fail_alloc = true;
  testing::internal::CaptureStderr();
  call_guest(g, sym::voice_speakers_alloc, voicing.kPool, 40);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.rfind("[tf] ", 0), 0u) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
  // The count is 0 and not the 40 asked for, so a walk over the pool never reaches the null
  // records address.
  EXPECT_EQ(g.read(voicing.kPool, game::sound::VoiceSpeakerPool::count), 0);
  EXPECT_EQ(g.read(voicing.kPool, game::sound::VoiceSpeakerPool::records), 0u);
  EXPECT_EQ(voicing.speaker(voicing.actor(0, 101)), 0u);
  call_guest(g, sym::voice_speakers_free, voicing.kPool);
  EXPECT_EQ(voicing.log.count("free 0x00000000"), 0);
}

TEST_F(VoiceSpeakersTest, SetExpressionHoldsOneToSixOnly) {
  const uint32_t s = voicing.speaker(voicing.actor(0, 101));
  for (int32_t e : {0, 7, -1}) {
    call_guest(g, sym::voice_speaker_set_expression, s, e, 9.0f);
    EXPECT_EQ(g.read(s, S::state), game::sound::kSpeakerIdle) << e;
    EXPECT_EQ(g.read(s, S::timer), 0.0f) << e;
  }
  call_guest(g, sym::voice_speaker_set_expression, 0u, 3, 9.0f);  // no speaker: nothing
  call_guest(g, sym::voice_speaker_set_expression, s, 6, 9.0f);
  EXPECT_EQ(g.read(s, S::state), game::sound::kSpeakerHold);
  EXPECT_EQ(g.read(s, S::expression), 6);
  EXPECT_EQ(g.read(s, S::timer), 9.0f);
}

TEST_F(VoiceSpeakersTest, UpdateStepsEachStateAndTheCooldownKeepsFalling) {
  int32_t box_result = 0;
  fake(sym::voice_speaker_animate,
       [this](guest::Guest& f) { voicing.log.note("animate e" + std::to_string(f.read(f.a0(), S::expression))); });
  // box_result is captured by reference, so each case chooses what the faked step returns: 0 keeps
  // the box going, 1 reports it done.
  fake(sym::voice_channel_step, [&](guest::Guest& f) {
    voicing.log.note("step");
    f.set_v0(static_cast<uint32_t>(box_result));
  });
  struct Case {
    const char* name;
    uint16_t state;
    float timer;
    bool shown;
    int32_t box;
    uint16_t state_after;
    float timer_after;
    std::vector<std::string> calls;
  };
  // One update takes 1 off a talking or holding timer, and 0.5 ends at 0 rather than below it.
  // When talking runs out, the speaker goes idle if text is off, but to finishing (2) if it is
  // shown, where the box is stepped until it reports done. Talking and hold animate with the
  // stored expression 3; idle and finishing animate with 1. The unknown state 7 is neither
  // animated nor timed, yet its cooldown still falls.
  const Case cases[] = {
      {"talking", 1, 5.0f, false, 0, 1, 4.0f, {"animate e3"}},
      {"talking with text", 1, 5.0f, true, 0, 1, 4.0f, {"animate e3", "step"}},
      {"talking ends, text shown", 1, 1.0f, true, 0, 2, 0.0f, {"animate e3", "step"}},
      {"talking ends", 1, 0.5f, false, 0, 0, 0.0f, {"animate e3"}},
      {"idle", 0, 3.0f, false, 0, 0, 3.0f, {"animate e1"}},
      {"finishing", 2, 0.0f, false, 0, 2, 0.0f, {"animate e1", "step"}},
      {"finishing, box done", 2, 0.0f, false, 1, 0, 0.0f, {"animate e1", "step"}},
      {"hold", 3, 2.0f, false, 0, 3, 1.0f, {"animate e3"}},
      {"hold ends", 3, 1.0f, false, 0, 0, 0.0f, {"animate e3"}},
      {"other state", 7, 2.0f, true, 0, 7, 2.0f, {}},
  };
  const uint32_t s = voicing.speaker(voicing.actor(0, 101));
  for (const Case& k : cases) {
    voicing.log.clear();
    voicing.show_text(k.shown);
    box_result = k.box;
    g.write(s, S::state, k.state);
    g.write(s, S::timer, k.timer);
    g.write(s, S::expression, uint16_t{3});
    g.write(s, S::channel, voicing.channel(2));
    g.write(voicing.channel(2), Ch::in_use, 1);
    g.write(s, S::cooldown, 0.0f);
    call_guest(g, sym::voice_speakers_update, voicing.kPool);
    EXPECT_EQ(g.read(s, S::state), k.state_after) << k.name;
    EXPECT_EQ(g.read(s, S::timer), k.timer_after) << k.name;
    EXPECT_EQ(voicing.log.lines(), k.calls) << k.name;
    EXPECT_EQ(g.read(s, S::cooldown), -1.0f) << k.name;
    // The channel is given back when a finishing speaker's box is done. Talking that ends with
    // text shown keeps it, because the finishing state still has to step that box.
    const bool released = k.state == 2 && k.box == 1;
    EXPECT_EQ(g.read(s, S::channel), released ? 0u : voicing.channel(2)) << k.name;
    EXPECT_EQ(g.read(voicing.channel(2), Ch::in_use), released ? 0 : 1) << k.name;
  }
  // The ten cases and these three updates bring the talk clock to 13, and the cooldown goes on
  // from -1 to -4 without a floor. Adding a case changes the expected clock.
  g.write(s, S::state, uint16_t{0});
  for (int i = 0; i < 3; i++) call_guest(g, sym::voice_speakers_update, voicing.kPool);
  EXPECT_EQ(g.read(s, S::cooldown), -4.0f);
  EXPECT_EQ(vw::talk_clock.get(g), 13.0f);
  EXPECT_EQ(vw::talk_clock_int.get(g), 13);
}

// A refused start returns 0 and leaves the speaker as it was: the timer planted as 7 survives and
// the variant stays 0. The refusal needs both the creature and the window, since the character
// starts under the same window and the creature starts once it is gone.
TEST_F(VoiceSpeakersTest, ACreatureInACutSceneWindowIsNotStarted) {
  const uint32_t creature = voicing.actor(0, 1003), character = voicing.actor(1, 120);
  voicing.window = 1;
  g.write(voicing.speaker(creature), S::timer, 7.0f);
  EXPECT_EQ(start(voicing.speaker(creature), 15001), 0.0f);
  EXPECT_EQ(g.read(voicing.speaker(creature), S::state), game::sound::kSpeakerIdle);
  EXPECT_EQ(g.read(voicing.speaker(creature), S::timer), 7.0f);
  EXPECT_EQ(g.read(voicing.speaker(creature), S::variant), 0);
  EXPECT_EQ(start(voicing.speaker(character), 15001), 40.0f);
  voicing.window = 0;
  EXPECT_EQ(start(voicing.speaker(creature), 15001), 40.0f);
  EXPECT_EQ(g.read(voicing.speaker(creature), S::state), game::sound::kSpeakerTalking);
  EXPECT_EQ(g.read(voicing.speaker(creature), S::timer), 40.0f);
  EXPECT_EQ(g.read(voicing.speaker(creature), S::expression), 1);
}

TEST_F(VoiceSpeakersTest, ASpeechWordWithoutLengthLeavesTheSpeakerIdle) {
  const uint32_t s = voicing.speaker(voicing.actor(0, 101));
  for (uint16_t w : {0x1000, 0x1001, 0x1002, 0x1003}) {
    voicing.define_lines({voicing.line(0, 2, w)});
    // Starting from the talking state shows that the call writes idle itself and does not merely
    // leave the state alone.
    g.write(s, S::state, uint16_t{1});
    EXPECT_EQ(start(s, 15002), 0.0f) << w;
    EXPECT_EQ(g.read(s, S::state), game::sound::kSpeakerIdle) << w;
  }
}

// The speech word's 40 goes to the timer, while the returned and the stored length come from the
// constant. The value 15 is not kept as an expression: it becomes 1 with closed_mouth set, and the
// next ordinary line has to clear that flag.
TEST_F(VoiceSpeakersTest, ExpressionFifteenTalksWithAClosedMouthForTheConstantLength) {
  const uint32_t s = voicing.speaker(voicing.actor(0, 101));
  EXPECT_EQ(start(s, 15003), voicing.kClosedMouthLength);
  EXPECT_EQ(g.read(s, S::timer), 40.0f);
  EXPECT_EQ(g.read(s, S::length), voicing.kClosedMouthLength);
  EXPECT_EQ(g.read(s, S::expression), 1);
  EXPECT_EQ(g.read(s, S::closed_mouth), 1);
  EXPECT_EQ(start(s, 15001), 40.0f);
  EXPECT_EQ(g.read(s, S::closed_mouth), 0);
}

TEST_F(VoiceSpeakersTest, TwoShortWordsMakeOneLineWithTheSingleLineOffset) {
  voicing.show_text(true);
  voicing.text(15001, "Hi yo");
  const uint32_t s = voicing.speaker(voicing.actor(0, 101));
  EXPECT_EQ(start(s, 15001), 40.0f);
  const uint32_t ch = voicing.channel(0);
  EXPECT_EQ(g.read(s, S::channel), ch);
  EXPECT_EQ(g.read(ch, Ch::in_use), 1);
  EXPECT_EQ(g.read(ch, Ch::speaker), s);
  EXPECT_EQ(g.read(ch, Ch::group), 0);
  EXPECT_EQ(g.read(ch, Ch::phase), 0);
  EXPECT_EQ(lines_of(ch), std::vector<std::string>{"Hi yo"});
  EXPECT_EQ(g.read(Ch::line(ch, 0), L::width), 16 + 16 + 8 + 16 + 16);
  EXPECT_EQ(g.read(Ch::line(ch, 0), L::start), 0.0f);
  EXPECT_EQ(g.read(Ch::line(ch, 0), L::end), 1.0f);
  EXPECT_EQ(g.read(ch, Ch::scroll), 9.0f);  // trunc(1.5 x 6)
  EXPECT_EQ(g.read(ch, Ch::y), 30);         // the even place, trunc(1.5 x 20)
  EXPECT_EQ(game::screen::text_font_kind.get(g), 2);
  EXPECT_EQ(voicing.log.count("draw2d_begin"), 1);
}

TEST_F(VoiceSpeakersTest, ALongerTextBreaksAfterTheLastSpaceReachedBelowTheWidth) {
  // 280 pixels available; letters 16, spaces 8.
  voicing.show_text(true);
  // The first word and its space take 10 x 16 + 8 = 168. The second word would bring that to 328,
  // past 280, so the break falls after the space, which stays on its line and counts in its width.
  voicing.text(15001, "aaaaaaaaaa bbbbbbbbbb cccccccccc");
  start(voicing.speaker(voicing.actor(0, 101)), 15001);
  const uint32_t ch = voicing.channel(0);
  EXPECT_EQ(lines_of(ch), (std::vector<std::string>{"aaaaaaaaaa ", "bbbbbbbbbb ", "cccccccccc"}));
  EXPECT_EQ(g.read(Ch::line(ch, 0), L::width), 168);
  // Times follow character counts: the text has 32 characters and 11 of them stand before the
  // second line. Fractions of 32 are exact in binary, hence the exact compare.
  EXPECT_EQ(g.read(Ch::line(ch, 1), L::start), 11.0f / 32.0f);
  EXPECT_EQ(g.read(Ch::line(ch, 1), L::end), 22.0f / 32.0f);
  EXPECT_EQ(g.read(Ch::line(ch, 2), L::end), 1.0f);
  EXPECT_EQ(g.read(ch, Ch::scroll), 0.0f);
}

TEST_F(VoiceSpeakersTest, LinesWithoutABreakEndWithinTheirLimits) {
  struct Case {
    const char* name;
    std::string text;
    int32_t screen_width;
    std::vector<size_t> lengths;
  };
  // 17 letters of 16 take 272 of the 280 pixels and an eighteenth would need 288, so 40 letters
  // split into 17, 17 and 6. At a screen width of 30 no room is left, yet each line still takes
  // one character, so the layout moves forward. The '|' is narrow enough for the 99-character
  // limit to come first. Of the 25 one-letter lines the last five are dropped.
  const Case cases[] = {
      {"no space: the last character that fits", std::string(40, 'x'), 320, {17, 17, 6}},
      {"no width at all: one character a line", "abc", 30, {1, 1, 1}},
      {"at most 99 characters", std::string(150, '|'), 320, {99, 51}},
      {"at most 20 lines", std::string(25, 'z'), 30, std::vector<size_t>(20, 1)},
  };
  uint32_t i = 0;
  for (const Case& k : cases) {
    call_guest(g, sym::voice_reset_all);
    game::frontend::video::screen_width.set(g, k.screen_width);
    voicing.show_text(true);
    voicing.clear_texts();
    const int32_t id = 15001;
    voicing.text(id, k.text);
    // A marker in another channel, to show that a layout reaching its limits does not spill out of
    // channel 0.
    g.write(voicing.channel(1), Ch::line_count, 77);
    const uint32_t s = voicing.speaker(voicing.actor(i++, 101));
    start(s, id);
    std::vector<size_t> lengths;
    for (const std::string& t : lines_of(voicing.channel(0))) lengths.push_back(t.size());
    EXPECT_EQ(lengths, k.lengths) << k.name;
    EXPECT_EQ(g.read(voicing.channel(1), Ch::line_count), 77) << k.name;
    EXPECT_EQ(g.read(voicing.channel(0), Ch::in_use), 1) << k.name;
  }
}

TEST_F(VoiceSpeakersTest, ALineGetsABoxOnlyWhenEverythingAllowsOne) {
  struct Case {
    const char* name;
    bool shown, has_text;
    int32_t busy;  // channels in use before
    int32_t group, owner;
    uint32_t previous;  // the speaker's channel before, given back
    uint32_t box;       // the channel it gets, 0 none
  };
  // The box is optional: each case still talks for 40. The search takes the first free channel, so
  // with channel 0 busy it gives 1. The speaker's previous channel is released before the search,
  // which is why channel 3 comes back even with all four in use. Group 0 ignores the owner
  // argument, while group 1 gets a box with owner 1 and none with owner 0.
  const Case cases[] = {
      {"a free channel", true, true, 1, 0, 0, voicing.channel(3), voicing.channel(1)},
      {"the previous channel given back first", true, true, 4, 0, 0, voicing.channel(3), voicing.channel(3)},
      {"text not shown", false, true, 0, 0, 0, voicing.channel(3), 0},
      {"no text entry", true, false, 0, 0, 0, voicing.channel(3), 0},
      {"all four channels in use", true, true, 4, 0, 0, 0, 0},
      {"a group line for another owner", true, true, 0, 1, 0, voicing.channel(3), 0},
      {"a group line for its owner", true, true, 0, 1, 1, voicing.channel(3), voicing.channel(0)},
  };
  const uint32_t s = voicing.speaker(voicing.actor(0, 101));
  for (const Case& k : cases) {
    call_guest(g, sym::voice_reset_all);
    for (int32_t c = 0; c < k.busy; c++) g.write(voicing.channel(static_cast<uint32_t>(c)), Ch::in_use, 1);
    g.write(s, S::channel, k.previous);
    voicing.show_text(k.shown);
    voicing.clear_texts();
    const int32_t id = k.has_text ? 15001 : 15004;
    if (k.has_text) voicing.text(15001, "Hi");
    EXPECT_EQ(start(s, id, k.group, k.owner), 40.0f) << k.name;
    EXPECT_EQ(g.read(s, S::state), game::sound::kSpeakerTalking) << k.name;
    EXPECT_EQ(g.read(s, S::channel), k.box) << k.name;
    if (k.box != 0) {
      EXPECT_EQ(g.read(k.box, Ch::group), k.group) << k.name;
    }
    if (k.previous != 0 && k.box != k.previous) {
      EXPECT_EQ(g.read(k.previous, Ch::in_use), 0) << k.name;
    }
  }
}

TEST_F(VoiceSpeakersTest, BoxesAlternateFromTheEvenPlaceAfterAReset) {
  call_guest(g, sym::voice_reset_all);
  std::vector<int32_t> ys;
  for (int i = 0; i < 3; i++) ys.push_back(call_guest<int32_t>(g, sym::voice_text_next_y));
  // The places alternate between 30 and 90 less than the screen height. Three calls leave the
  // lower place next in turn, so the 30 after the second reset comes from the reset and not from
  // the alternation.
  EXPECT_EQ(ys, (std::vector<int32_t>{30, voicing.kScreenHeight - 90, 30}));
  call_guest(g, sym::voice_reset_all);
  EXPECT_EQ(call_guest<int32_t>(g, sym::voice_text_next_y), 30);
}

}  // namespace
