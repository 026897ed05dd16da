// Talking faces and text boxes: mouth and eye frames, the box phases, and
// the band, portrait and glyphs as display-list words.
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "game/kernel/resource.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/game_state.h"
#include "game/records/kernel/display_list.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/sound/voice.h"
#include "game/records/world/world.h"
#include "game/screen/sym.h"
#include "game/sound/sym.h"
#include "game/world/sym.h"
#include "tests/screen/support/draw2d_services.h"
#include "tests/sound/support/voice_fixture.h"

namespace {

using game::actor::Actor;
using gbi::Cmd;
using game::guest::call_guest;
using screentest::typed_fake;
using S = game::sound::VoiceSpeaker;
using Ch = game::sound::VoiceChannel;
using L = game::sound::VoiceTextLine;
using V = std::vector<std::string>;
namespace vw = game::sound::voice_words;
namespace vd = game::sound::voice_data;

// Drives the mouth and eye animation and the text box phases on one speaker of type 101. SetUp
// replaces the timing constants with small round numbers, so the expected values can be worked out
// by hand; each test then writes the speaker's fields, runs one step and reads them back.
class VoiceFacesTest : public soundtest::EffectTest {
 protected:
  soundtest::VoiceBench voicing{*this, g, fakes};
  void SetUp() override {
    EffectTest::SetUp();
    voicing.set_up();
    // Entries of 0 belong to expressions without a timed mouth, so there is no address to write a
    // range to.
    for (uint32_t a : vd::kMouthRange)
      if (a != 0) g.write_f32(a, 10.0f);
    // Expression 7 multiplies the clock by this factor to find its place in the eye sequence. The
    // table written below holds 10 to 19, so the eye frame read back gives the place directly.
    g.write_f32(vd::kEyeFactor[7], 0.25f);
    g.write_f32(vd::closed_mouth_timer.addr, 4.0f);
    g.write_f32(vd::mouth_renew_below.addr, 0.0f);
    // A new mouth period lasts this base plus a random remainder. One frame takes 1 off the timer
    // before the limits are tested: 3.5 falls to 2.5, below the 3.0 set next, and closes the
    // mouth, while 1.0 falls to 0 and starts a new period.
    g.write_f32(vd::mouth_period_base.addr, 20.0f);
    g.write_f32(vd::mouth_closed_below.addr, 3.0f);
    for (uint32_t i = 0; i < 10; i++) g.write_u8(vw::kEyesA + i, static_cast<uint8_t>(10 + i));
    s = voicing.speaker(voicing.actor(0, 101));
  }
  void animate() { call_guest(g, sym::voice_speaker_animate, s); }
  uint32_t s = 0;
};

TEST_F(VoiceFacesTest, Types108_109And118ShowMouth1OnlyForExpression14) {
  for (uint16_t type : {108, 109, 118}) {
    // The type is changed on the owning actor and not on the speaker, because the animation looks
    // it up through the owner.
    g.write(g.read(s, S::owner), Actor::type_id, type);
    for (uint16_t e : {1, 6, 13, 14, 15}) {
      g.write(s, S::expression, e);
      g.write(s, S::mouth_timer, 9.0f);
      // Eyes start at 4 so that the expected 0 must have been written by the routine. The timer is
      // expected to stay at 9, which shows that these types skip the countdown altogether.
      g.write(s, S::eyes, uint16_t{4});
      animate();
      EXPECT_EQ(g.read(s, S::mouth), e == 14 ? 1 : 0) << type << " " << e;
      EXPECT_EQ(g.read(s, S::eyes), 0) << type << " " << e;
      EXPECT_EQ(g.read(s, S::mouth_timer), 9.0f) << type << " " << e;
    }
  }
}

// Expressions 6, 13 and 14 have one frame each. A timer of 0 would start a new period in a timed
// mouth; here it must stay untouched.
TEST_F(VoiceFacesTest, FixedMouthsHoldTheirFrameWhateverTheTimer) {
  const std::pair<uint16_t, uint16_t> cases[] = {{6, 7}, {13, 7}, {14, 8}};
  for (auto [e, mouth] : cases) {
    for (float timer : {0.0f, 2.0f, 50.0f}) {
      g.write(s, S::expression, e);
      g.write(s, S::mouth_timer, timer);
      animate();
      EXPECT_EQ(g.read(s, S::mouth), mouth) << e << " " << timer;
      EXPECT_EQ(g.read(s, S::mouth_timer), timer) << e;
    }
  }
}

TEST_F(VoiceFacesTest, Expression1ClosesTheEyesOnMultiplesOf64OfTheIntegerClock) {
  const std::pair<int32_t, uint16_t> cases[] = {{0, 0},  {1, 1},  {32, 1},  {63, 1}, {64, 0},
                                                {65, 1}, {96, 1}, {128, 0}, {-64, 0}};
  for (auto [clock, eyes] : cases) {
    g.write(s, S::expression, uint16_t{1});
    // Kept far above the closing and renewal limits, so the mouth's timing plays no part in the
    // eye checks.
    g.write(s, S::mouth_timer, 50.0f);
    vw::talk_clock_int.set(g, clock);
    animate();
    EXPECT_EQ(g.read(s, S::eyes), eyes) << clock;
  }
  g.write(s, S::expression, uint16_t{7});  // a sequence: T[trunc(clock x K) mod 10]
  // 13 x 0.25 = 3.25, cut to 3, and entry 3 of the table holds 10 + 3 = 13.
  vw::talk_clock.set(g, 13.0f);
  animate();
  EXPECT_EQ(g.read(s, S::eyes), 13);
}

// Every timed mouth: its closed and open frames, and a new period drawn
// from its own range (rand_next 7: 7 mod 5 + 20 with its range of 5, where
// every other range is 10).
TEST_F(VoiceFacesTest, EachTimedMouthShowsItsOwnFramesAndDrawsFromItsOwnRange) {
  struct Case {
    uint16_t e;
    uint16_t closed, open;
    uint32_t range;
  };
  const Case cases[] = {
      {0, 0, 1, 0x800A8868},  {1, 0, 1, 0x800A8818},  {2, 0, 1, 0x800A8820},  {3, 0, 2, 0x800A8824},
      {4, 5, 3, 0x800A8828},  {5, 6, 4, 0x800A882C},  {7, 0, 1, 0x800A8834},  {8, 0, 1, 0x800A883C},
      {9, 0, 1, 0x800A8844},  {10, 0, 2, 0x800A884C}, {11, 5, 3, 0x800A8854}, {12, 6, 4, 0x800A885C},
      {15, 0, 1, 0x800A8868},
  };
  // A fixed 7 gives away which range was used: the expression's own 5 leaves 2 and a period of 22,
  // any other range of 10 leaves 7 and a period of 27.
  fake(sym::rand_next, [](guest::Guest& gg) { gg.set_v0(7); });
  for (const Case& k : cases) {
    // The ranges are reset first and the tested one is written last. Expressions 0 and 15 share an
    // address, so the other order would undo the 5 for them.
    for (const Case& other : cases) g.write_f32(other.range, 10.0f);
    g.write_f32(k.range, 5.0f);
    g.write(s, S::expression, k.e);
    g.write(s, S::closed_mouth, 0);
    // Frame 9 is neither the open nor the closed frame of any row, so a routine that wrote nothing
    // would fail the check.
    g.write(s, S::mouth, uint16_t{9});
    g.write(s, S::mouth_timer, 10.0f);
    animate();
    EXPECT_EQ(g.read(s, S::mouth), k.open) << "expression " << k.e << " open";
    g.write(s, S::mouth_timer, 3.5f);
    animate();
    EXPECT_EQ(g.read(s, S::mouth), k.closed) << "expression " << k.e << " in its last stretch";
    g.write(s, S::mouth_timer, 1.0f);
    animate();
    EXPECT_EQ(g.read(s, S::mouth_timer), 22.0f) << "expression " << k.e << " new period";
  }
}

TEST_F(VoiceFacesTest, ATimedMouthOpensForAPeriodAndClosesForItsEnd) {
  struct Case {
    const char* name;
    float timer;
    int32_t closed_flag;
    uint16_t mouth_before, mouth;
    float timer_after;
  };
  // Expression 4: closed 5, open 3; the timer falls by 1 a frame.
  const Case cases[] = {
      {"open", 10.0f, 0, 0, 3, 9.0f},
      {"its last stretch", 3.5f, 0, 0, 5, 2.5f},
      {"closed-mouth flag", 10.0f, 1, 0, 5, 9.0f},
  };
  // The timers show that the countdown also runs while the flag holds the mouth shut: 10 becomes 9
  // in both the open and the flagged row, and only the frame differs.
  for (const Case& k : cases) {
    g.write(s, S::expression, uint16_t{4});
    g.write(s, S::mouth_timer, k.timer);
    g.write(s, S::closed_mouth, k.closed_flag);
    g.write(s, S::mouth, k.mouth_before);
    animate();
    EXPECT_EQ(g.read(s, S::mouth), k.mouth) << k.name;
    EXPECT_EQ(g.read(s, S::mouth_timer), k.timer_after) << k.name;
  }
  // A new period: the mouth keeps its frame, the flag clears; a range below 1 counts as 1.
  g.write_f32(vd::kMouthRange[4], 0.5f);
  // The timer falls to 0 and a new period begins. With the range raised to 1 the remainder is 0
  // for any random number, so the result is exactly the base of 20 although rand_next isn't faked
  // here.
  g.write(s, S::mouth_timer, 1.0f);
  g.write(s, S::closed_mouth, 1);
  g.write(s, S::mouth, uint16_t{6});
  animate();
  EXPECT_EQ(g.read(s, S::mouth), 6);
  EXPECT_EQ(g.read(s, S::mouth_timer), 20.0f);
  EXPECT_EQ(g.read(s, S::closed_mouth), 0);
  EXPECT_EQ(g.read(s, S::eyes), 5);
  // Expression 1 with the flag: the timer restarts from the constant first.
  g.write(s, S::expression, uint16_t{1});
  g.write(s, S::closed_mouth, 1);
  g.write(s, S::mouth_timer, 40.0f);
  animate();
  // The old 40 is dropped: the timer is set to 4.0 and then loses this frame's 1.0.
  EXPECT_EQ(g.read(s, S::mouth_timer), 3.0f);
  EXPECT_EQ(g.read(s, S::mouth), 0);
}

// Phase 0 opens, 1 shows, 2 holds, 3 closes and 4 is done, the one phase in this table that
// returns 1. A step makes at most one change of phase. Phase 5 checks a value beyond the table,
// where the fields stay as they are and the result is 0.
TEST_F(VoiceFacesTest, BoxPhasesStepAsATable) {
  // Openness is clamped at both ends. 0.5 + 0.25 gives 0.75 and stays in phase 0, 0.8 + 0.25 would
  // be 1.05 and becomes 1.0 in phase 1, and closing from 0.5 by 0.5 reaches 0 and moves to phase
  // 4.
  g.write_f32(vd::open_rate.addr, 0.25f);
  g.write_f32(vd::open_full.addr, 1.0f);
  g.write_f32(vd::hold_time.addr, 30.0f);
  // Used while holding, where the scroll moves by 2.0 a step. While showing it moves by 1.5, equal
  // to the first View's y scale.
  g.write_f32(vd::hold_scroll.addr, 2.0f);
  g.write_f32(vd::close_rate.addr, 0.5f);
  struct Case {
    const char* name;
    uint16_t phase, state;
    float openness, hold;
    int32_t scrolling, steps;
    uint16_t phase_after;
    float openness_after, hold_after, scroll_after;
    int32_t scrolling_after, steps_after, result;
  };
  const Case cases[] = {
      {"opening", 0, 1, 0.5f, 0.0f, 1, 0, 0, 0.75f, 0.0f, 0.0f, 1, 0, 0},
      {"opened", 0, 1, 0.8f, 0.0f, 0, 0, 1, 1.0f, 0.0f, 0.0f, 0, 0, 0},
      {"showing while talking", 1, 1, 1.0f, 0.0f, 1, 0, 1, 1.0f, 0.0f, -1.5f, 1, 1, 0},
      {"showing, eighth scroll step", 1, 1, 1.0f, 0.0f, 1, 7, 1, 1.0f, 0.0f, -1.5f, 0, 8, 0},
      {"showing, talking over", 1, 2, 1.0f, 0.0f, 0, 0, 2, 1.0f, 30.0f, 0.0f, 0, 0, 0},
      {"showing, idle speaker", 1, 0, 1.0f, 0.0f, 0, 0, 1, 1.0f, 0.0f, 0.0f, 0, 0, 0},
      {"holding", 2, 2, 1.0f, 5.0f, 1, 0, 2, 1.0f, 4.0f, -2.0f, 1, 1, 0},
      {"held", 2, 2, 1.0f, 1.0f, 0, 0, 3, 1.0f, 0.0f, 0.0f, 0, 0, 0},
      {"closing", 3, 2, 1.0f, 0.0f, 0, 0, 3, 0.5f, 0.0f, 0.0f, 0, 0, 0},
      {"closed", 3, 2, 0.5f, 0.0f, 0, 0, 4, 0.0f, 0.0f, 0.0f, 0, 0, 0},
      {"done", 4, 2, 0.0f, 0.0f, 0, 0, 4, 0.0f, 0.0f, 0.0f, 0, 0, 1},
      {"phase 5", 5, 2, 0.5f, 3.0f, 1, 0, 5, 0.5f, 3.0f, 0.0f, 1, 0, 0},
  };
  const uint32_t ch = voicing.channel(1);
  // Linked by hand, since no line is started here that would give the speaker a channel.
  g.write(s, S::channel, ch);
  for (const Case& k : cases) {
    g.write(s, S::state, k.state);
    g.write(ch, Ch::phase, k.phase);
    g.write(ch, Ch::openness, k.openness);
    g.write(ch, Ch::hold, k.hold);
    // Reset for each row, so the scroll read afterwards is the movement of that one step. In the
    // row that starts with 7 steps the eighth one still moves the text and then clears the
    // scrolling flag.
    g.write(ch, Ch::scroll, 0.0f);
    g.write(ch, Ch::scrolling, k.scrolling);
    g.write(ch, Ch::scroll_steps, k.steps);
    EXPECT_EQ(call_guest<int32_t>(g, sym::voice_channel_step, s), k.result) << k.name;
    EXPECT_EQ(g.read(ch, Ch::phase), k.phase_after) << k.name;
    EXPECT_EQ(g.read(ch, Ch::openness), k.openness_after) << k.name;
    EXPECT_EQ(g.read(ch, Ch::hold), k.hold_after) << k.name;
    EXPECT_EQ(g.read(ch, Ch::scroll), k.scroll_after) << k.name;
    EXPECT_EQ(g.read(ch, Ch::scrolling), k.scrolling_after) << k.name;
    EXPECT_EQ(g.read(ch, Ch::scroll_steps), k.steps_after) << k.name;
  }
  // A speaker without a channel has no box to step, and the answer is 0, the same as for an
  // unfinished box.
  g.write(s, S::channel, 0u);
  EXPECT_EQ(call_guest<int32_t>(g, sym::voice_channel_step, s), 0);
}

// --- drawing ---

constexpr uint32_t kGlyphHandle = 0x80690000;
// Frames are numbered from the space character, so 'A' is frame 65 - 32 = 33 and lies at
// 0x806A2100.
constexpr uint32_t kGlyphs = 0x806A0000;  // frame f at kGlyphs + 0x100 x f: 8 x 12 pixels
// The map gives 'Z' a glyph, but the image_frame fake answers 0 for it. That is a different path
// from '#', which has no glyph in the map.
constexpr uint32_t kMissingFrame = 'Z' - 32;

// Draws through channel 0 and checks two records: the log, for calls to the faked drawing and
// resource routines, and the display list in guest memory, for the commands the glyphs append. The
// faked texture load appends one marked command, so each glyph comes to a fixed four commands. The
// speaker and channel are joined by hand in SetUp, and a test that draws more than once must call
// reset_list in between to compare each drawing alone.
class VoiceDrawTest : public soundtest::EffectTest {
 protected:
  soundtest::VoiceBench voicing{*this, g, fakes};
  void SetUp() override {
    EffectTest::SetUp();
    voicing.set_up();
    g.write_f32(vd::alpha_scale.addr, 255.0f);
    // The vertical sizes are multiplied by the View's y scale of 1.5: 10 above becomes 15 pixels,
    // the height of 40 becomes 60, a line of 10 becomes 15 and the limit of 30 becomes 45.
    g.write_f32(vd::band_above.addr, 10.0f);
    g.write_f32(vd::band_height.addr, 40.0f);
    g.write_f32(vd::band_alpha.addr, 0.5f);
    g.write_f32(vd::portrait_scale.addr, 1.0f);
    g.write_f32(vd::progress_one.addr, 1.0f);
    g.write_f32(vd::progress_done.addr, 2.0f);
    g.write_f32(vd::line_height.addr, 10.0f);
    g.write_f32(vd::band_limit.addr, 30.0f);
    g.write_f32(vd::last_line_end.addr, 1.0f);
    // Rectangle corners are written in quarter pixels, so x 49 appears as 196 in a command.
    g.write_f32(vd::rect_scale.addr, 4.0f);
    // The entries are numbered from type 101, so type 104 reads entry 3 and gets portrait 103.
    for (uint32_t k = 0; k < 48; k++) g.write_s16(vw::kPortraitTable + 2 * k, static_cast<int16_t>(100 + k));
    for (uint32_t f = 0; f < 96; f++) {
      // Each frame begins with a header, of which the width at +8 and the height at +12 are filled
      // in. The pixels follow at +16, which is why the expected load addresses add 16.
      g.write_s32(kGlyphs + 0x100 * f + 8, 8);
      g.write_s32(kGlyphs + 0x100 * f + 12, 12);
    }
    game::kernel::state::in(0, game::kernel::GameState::mode).set(g, 13);

    fake(sym::draw2d_rect_mode, [this](guest::Guest&) { voicing.log.note("rect_mode"); });
    typed_fake<int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t>(
        fakes, sym::draw_fill_rect,
        [this](guest::Guest&, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t r, int32_t gr, int32_t b,
               int32_t a) {
          voicing.log.note("fill " + join({x0, y0, x1, y1, r, gr, b, a}));
        });
    typed_fake<int32_t>(fakes, sym::draw2d_image_mode,
                        [this](guest::Guest&, int32_t a) { voicing.log.note("image_mode " + join({a})); });
    typed_fake<int32_t, int32_t, int32_t, int32_t, float, float, int32_t>(
        fakes, sym::image_draw,
        [this](guest::Guest&, int32_t id, int32_t f, int32_t x, int32_t y, float sx, float, int32_t c) {
          voicing.log.note("image " + join({id, f, x, y, static_cast<int32_t>(sx), c}));
        });
    typed_fake<int32_t, int32_t, int32_t>(fakes, sym::text_set_colour,
                                          [this](guest::Guest&, int32_t r, int32_t gr, int32_t b) {
                                            voicing.log.note("colour " + join({r, gr, b}));
                                          });
    typed_fake<float, float>(fakes, sym::text_set_scale,
                             [this](guest::Guest&, float, float) { voicing.log.note("scale"); });
    typed_fake<uint32_t, int32_t, uint32_t, uint32_t>(
        fakes, sym::world_image_get, [this](guest::Guest&, uint32_t w, int32_t id, uint32_t flags, uint32_t sync) {
          voicing.log.note("image_get " + join({id, static_cast<int32_t>(flags), static_cast<int32_t>(sync)}));
          EXPECT_EQ(w, game::world::World::base);
          // Read when the call is made, so a test can switch the image off between two drawings.
          return no_image ? 0u : kGlyphHandle;
        });
    typed_fake<uint32_t, int32_t, uint32_t, uint32_t>(
        fakes, sym::image_frame, [](guest::Guest& f, uint32_t, int32_t frame, uint32_t out, uint32_t) {
          f.write_u32(
              out, static_cast<uint32_t>(frame) == kMissingFrame ? 0 : kGlyphs + 0x100 * static_cast<uint32_t>(frame));
        });
    typed_fake<uint32_t, uint32_t, uint32_t>(fakes, sym::dl_load_texture_i,
                                             [](guest::Guest& f, uint32_t t, uint32_t w, uint32_t h) {
                                               game::kernel::dl_append(f, screentest::load_i_mark(t, w, h));
                                             });
    typed_fake<uint32_t, uint32_t>(fakes, sym::res_touch, [this](guest::Guest&, uint32_t, uint32_t h) {
      voicing.log.note("touch " + voicing.hex(h));
    });
    typed_fake<uint32_t, uint32_t>(fakes, sym::res_release, [this](guest::Guest&, uint32_t, uint32_t h) {
      voicing.log.note("release " + voicing.hex(h));
    });

    sp = voicing.speaker(voicing.actor(0, 104));
    g.write(sp, S::channel, ch);
    g.write(ch, Ch::y, 30);
    g.write(ch, Ch::openness, 1.0f);
  }
  static std::string join(std::initializer_list<int32_t> v) {
    std::string s;
    for (int32_t x : v) s += (s.empty() ? "" : " ") + std::to_string(x);
    return s;
  }
  // Lines must be set in rising order, since each call sets the line count to i + 1. The loop runs
  // one past the text to write the terminator. The width is 16 pixels a character, the font's 8
  // times the x scale of 2.
  void set_line(uint32_t i, const std::string& t, float start, float end) {
    const uint32_t line = Ch::line(ch, i);
    for (size_t k = 0; k <= t.size(); k++)
      g.write_u8(line + static_cast<uint32_t>(k), k < t.size() ? static_cast<uint8_t>(t[k]) : 0);
    g.write(line, L::width, static_cast<int32_t>(16 * t.size()));
    g.write(line, L::start, start);
    g.write(line, L::end, end);
    g.write(ch, Ch::line_count, static_cast<int32_t>(i + 1));
  }
  std::vector<Cmd> list() const {
    std::vector<Cmd> out;
    for (uint32_t a = voicing.kList; a < game::kernel::words::display_list_head.get(g); a += 8)
      out.push_back({g.u32(a), g.u32(a + 4)});
    return out;
  }
  // The x of every glyph rectangle, in order.
  std::vector<uint32_t> glyph_xs() const {
    std::vector<uint32_t> xs;
    // Opcode 0xE4 is the textured rectangle. Its second word holds the left edge in bits 12 to 23
    // in quarter pixels, so 196 comes back as 49.
    for (const Cmd& c : list())
      if (c.opcode() == 0xE4) xs.push_back(((c.w1 >> 12) & 0xFFF) / 4);
    return xs;
  }
  void draw_text(float progress, int32_t a = 255) { call_guest(g, sym::voice_channel_draw_text, ch, a, progress); }
  void reset_list() {
    // Moving the head back to the start makes the next drawing overwrite the old commands, and
    // list() reads no further than the new head.
    game::kernel::words::display_list_head.set(g, voicing.kList);
    voicing.log.clear();
  }

  // Set before SetUp runs, which works because channel() just computes an address. `voicing` must
  // stay declared above this member, as members are initialised in that order.
  const uint32_t ch = voicing.channel(0);
  uint32_t sp = 0;
  bool no_image = false;
};

TEST_F(VoiceDrawTest, TheBandAndPortraitFollowModeAndGroup) {
  set_line(0, "A", 0.0f, 1.0f);
  struct Case {
    const char* name;
    int32_t mode, group;
    uint16_t owner;
    int32_t portrait;  // -1 none
  };
  const Case cases[] = {
      {"the owner's portrait", 13, 0, 104, 103},     {"mode 9: no band or portrait", 9, 0, 104, -1},
      {"group line, owner 103", 13, 1, 103, 20},     {"group line, owner 127", 13, 1, 127, 20},
      {"group line, another owner", 13, 1, 101, 21},
  };
  // Replaces the text drawing, so the log holds the band and portrait calls plus the alpha and
  // progress handed on to the text.
  fake(sym::voice_channel_draw_text, [this](guest::Guest& f) {
    voicing.log.note("text " + join({static_cast<int32_t>(f.a1())}) + " " +
                     std::to_string(std::bit_cast<float>(f.a2())));
  });
  for (const Case& k : cases) {
    reset_list();
    game::kernel::state::in(0, game::kernel::GameState::mode).set(g, k.mode);
    g.write(ch, Ch::group, k.group);
    g.write(g.read(sp, S::owner), Actor::type_id, k.owner);
    // Half open gives alpha 127, and the band's own factor of 0.5 cuts that to 63. The band runs
    // from 15 to 15 + 60 = 75 across the full width of 320.
    g.write(ch, Ch::openness, 0.5f);
    call_guest(g, sym::voice_speaker_draw, sp);
    V expected;
    // a = trunc(0.5 x 255) = 127; top = 30 - 15; height 60.
    if (k.portrait >= 0)
      expected = {"rect_mode", "fill 0 15 320 75 0 0 0 63", "image_mode 127",
                  "image 502 " + std::to_string(k.portrait) + " 20 32 1 0"};
    expected.push_back("text 127 2.000000");
    EXPECT_EQ(voicing.log.lines(), expected) << k.name;
  }
}

TEST_F(VoiceDrawTest, TheTextOpensWithItsColoursAndEachGlyphIsOneLoadAndOneRectangle) {
  set_line(0, "AB", 0.0f, 1.0f);
  draw_text(2.0f, 0x80);
  // B follows one scaled glyph width after A: its left edge is 49 + 16 = 65, or 260 in quarter
  // pixels, and its right edge 81, or 324.
  const uint32_t a = kGlyphs + 0x100 * ('A' - 32), b = kGlyphs + 0x100 * ('B' - 32);
  // A at x 49, y 30: right (49 + 2 x 8) x 4 = 260, bottom (30 + 1.5 x 12) x 4 = 192; steps 1024 / 2, 1024 / 1.5.
  const std::vector<Cmd> expected = {
      {0xE7000000, 0x00000000},
      {0xFA000000, 0xFFFFFF80},
      {0xFB000000, 0xFFFFFFFF},
      screentest::load_i_mark(a + 16, 8, 12),
      {0xE4000000 | (260u << 12) | 192u, (196u << 12) | 120u},
      {0xE1000000, 0x00000000},
      {0xF1000000, (512u << 16) | 682u},
      screentest::load_i_mark(b + 16, 8, 12),
      {0xE4000000 | (324u << 12) | 192u, (260u << 12) | 120u},
      {0xE1000000, 0x00000000},
      {0xF1000000, (512u << 16) | 682u},
  };
  EXPECT_EQ(list(), expected);
  // The image is fetched, touched and released once for each glyph and not once for the line, so
  // no handle is held from one glyph to the next.
  EXPECT_EQ(voicing.log.lines(),
            (V{"draw2d_begin", "colour 255 255 255", "scale", "image_get 1 4 1", "touch 0x80690000",
               "release 0x80690000", "image_get 1 4 1", "touch 0x80690000", "release 0x80690000"}));
}

TEST_F(VoiceDrawTest, TheProgressRevealsLinesInProportion) {
  set_line(0, "AB", 0.0f, 0.5f);
  set_line(1, "CD", 0.5f, 1.0f);
  struct Case {
    float progress;
    std::vector<uint32_t> xs;
  };
  // The shown width is the line's 32 pixels times the elapsed share of its own span. At 0.3 that
  // is 0.6 x 32 = 19.2 pixels, more than the 16 of the first glyph, so the second appears too. At
  // 0.75 the first line is over and the second is half shown.
  const Case cases[] = {
      {0.0f, {}},        // the first line entered, nothing of it shown
      {0.25f, {49}},     // half of its 32 pixels
      {0.3f, {49, 65}},  // any part of a glyph shows it whole
      {0.5f, {49, 65}},  // the second line entered at its start: none of it
      {0.75f, {49, 65, 49}},
      {1.01f, {49, 65, 49, 65}},
  };
  for (const Case& k : cases) {
    reset_list();
    draw_text(k.progress);
    EXPECT_EQ(glyph_xs(), k.xs) << k.progress;
  }
}

TEST_F(VoiceDrawTest, AScrolledLineLosesItsTopRowsAndOneLineHeightHidesIt) {
  set_line(0, "A", 0.0f, 0.25f);
  set_line(1, "B", 0.25f, 0.5f);
  g.write(ch, Ch::scroll, -3.0f);
  draw_text(2.0f);
  std::vector<Cmd> cmds = list();
  ASSERT_EQ(cmds.size(), 3u + 8u);
  // Line 0 at y 30 with 3 of its 12 rows cut: the pixels start 3 rows (12 bytes) on.
  EXPECT_EQ(cmds[3], screentest::load_i_mark(kGlyphs + 0x100 * ('A' - 32) + 16 + 12, 8, 9));
  // The nine rows left reach down to 30 + 13.5 = 43.5, or 174 in quarter pixels. The top stays at
  // 30: a cut line loses rows from its picture and isn't drawn higher up.
  EXPECT_EQ(cmds[4].w0 & 0xFFF, static_cast<uint32_t>((30.0f + 1.5f * 9.0f) * 4.0f));
  EXPECT_EQ(cmds[4].w1 & 0xFFF, 120u);
  // Line 1 15 pixels lower, whole.
  EXPECT_EQ(cmds[7], screentest::load_i_mark(kGlyphs + 0x100 * ('B' - 32) + 16, 8, 12));
  EXPECT_EQ(cmds[8].w1 & 0xFFF, 4u * 42u);

  reset_list();
  g.write(ch, Ch::scroll, -15.0f);  // one line height: line 0 is hidden
  draw_text(2.0f);
  EXPECT_EQ(glyph_xs(), std::vector<uint32_t>{49});
  EXPECT_EQ(list()[4].w1 & 0xFFF, 120u);
}

TEST_F(VoiceDrawTest, TheScrollStartsWhenShownLinesPassTheBand) {
  for (uint32_t i = 0; i < 4; i++) set_line(i, "A", 0.25f * static_cast<float>(i), 0.25f * static_cast<float>(i + 1));
  draw_text(0.3f);  // two lines begun: 30 pixels, below the band's 45
  EXPECT_EQ(g.read(ch, Ch::scrolling), 0);
  // A count other than 0 is planted so that the reset to 0 at the start of a scroll can be seen.
  g.write(ch, Ch::scroll_steps, 5);
  // At 0.6 the third line has begun and 3 x 15 = 45 reaches the limit. The drawing only raises the
  // flag; the scroll itself is still 0, as voice_channel_step does the moving.
  draw_text(0.6f);  // three lines: 45 with the third's end short of the last
  EXPECT_EQ(g.read(ch, Ch::scrolling), 1);
  EXPECT_EQ(g.read(ch, Ch::scroll_steps), 0);
  EXPECT_EQ(g.read(ch, Ch::scroll), 0.0f);
}

TEST_F(VoiceDrawTest, GlyphsWithoutAPictureStillAdvanceThePen) {
  set_line(0, "A#ZA", 0.0f, 1.0f);
  draw_text(2.0f);
  // '#' and 'Z' each move the pen by 16 pixels without a rectangle, so the last A stands at 49 + 3
  // x 16 = 97.
  EXPECT_EQ(glyph_xs(), (std::vector<uint32_t>{49, 97}));
  // A, Z and A each got a handle that must be given back. '#' stops before an image is fetched, so
  // it adds no release.
  EXPECT_EQ(voicing.log.count("release 0x80690000"), 3);  // the missing frame's handle too
  EXPECT_EQ(voicing.log.count("touch 0x80690000"), 2);
}

// A handle that isn't released would keep the image in use, so each early exit after a successful
// image_get must still release it. Touch comes only with a real drawing. With no image there is
// nothing to release, and a skip of 12 or more leaves none of the 12 rows.
TEST_F(VoiceDrawTest, EveryGlyphPathThatGotAHandleReleasesIt) {
  struct Case {
    const char* name;
    bool no_image;
    int32_t frame, skip;
    V calls;
    size_t commands;
  };
  const Case cases[] = {
      {"drawn", false, 33, 0, {"image_get 1 4 1", "touch 0x80690000", "release 0x80690000"}, 4},
      {"no image", true, 33, 0, {"image_get 1 4 1"}, 0},
      {"no frame", false, static_cast<int32_t>(kMissingFrame), 0, {"image_get 1 4 1", "release 0x80690000"}, 0},
      {"every row cut", false, 33, 12, {"image_get 1 4 1", "release 0x80690000"}, 0},
      {"more rows cut than it has", false, 33, 20, {"image_get 1 4 1", "release 0x80690000"}, 0},
  };
  for (const Case& k : cases) {
    reset_list();
    no_image = k.no_image;
    call_guest(g, sym::voice_glyph_draw, 1, k.frame, 60, 40, guest::unread, k.skip);
    EXPECT_EQ(voicing.log.lines(), k.calls) << k.name;
    EXPECT_EQ(list().size(), k.commands) << k.name;
  }
}

TEST_F(VoiceDrawTest, SpeakersDrawOnlyWhileLineTextIsShown) {
  // Notes which speaker is drawn in place of drawing it, so the test covers the choice made by the
  // loop over the pool. The attached speaker appears once text is shown, and with text off the log
  // stays empty.
  fake(sym::voice_speaker_draw, [this](guest::Guest& f) { voicing.log.note("draw " + voicing.hex(f.a0())); });
  voicing.show_text(false);
  call_guest(g, sym::voice_speakers_draw, voicing.kPool);
  EXPECT_EQ(voicing.log.lines(), V{});
  voicing.show_text(true);
  call_guest(g, sym::voice_speakers_draw, voicing.kPool);
  EXPECT_EQ(voicing.log.lines(), V{"draw " + voicing.hex(sp)});
}

}  // namespace
