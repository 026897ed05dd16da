// A View's area environment: the music and ambience requests, the start and
// progress of a transition, the liquid colour and the blended values.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "game/guest/call.h"
#include "game/screen/view_env.h"
#include "tests/math/support/data_image.h"
#include "tests/screen/support/view_env_fixture.h"

namespace {

using game::collision::AreaRecord;
using game::player::Player;
using game::screen::Screen;
using game::screen::View;
using game::guest::call_guest;
using guest::Field;
using screentest::kEnvArea;
using screentest::kEnvAreaIndex;
using screentest::kEnvPlayers;
using screentest::kEnvViews;
namespace ed = game::screen::env_data;

// Runs area_music_update on one View and compares the environment it leaves with values worked out
// by hand. SetUp writes the blend constants and one area record. A test then chooses the View's
// current and "from" values, its owner and its area index, and calls update(). Unless
// frames_running() is called first, the area's values arrive at once, which suits the tests of
// colour, distance and fog limits. The transition tests call it and follow area_blend in steps of
// 0.5. Sound requests and lookups are read from the call log.
constexpr uint32_t kV = kEnvViews[0];
constexpr uint32_t kP = kEnvPlayers[0];
constexpr float kStart = 0.25f, kScale = 0.5f, kTime = 4.0f;  // one frame advances t by 1 / (4 x 0.5)

// The environment values that are blended together. Equality compares the floats exactly, which
// works because the blended values expected here have exact binary forms.
struct Env {
  std::array<uint8_t, 4> colour;
  float far_dist, fov;
  uint32_t fog_start;
  float backdrop;
  bool operator==(const Env&) const = default;
};

class AreaEnvTest : public screentest::ViewEnvTest {
 protected:
  void SetUp() override {
    ViewEnvTest::SetUp();
    tftest::DataImageWriter d(g);
    d.put(ed::blend_start, kStart);
    d.put(ed::far_extension_offset, 10.0f);
    d.put(ed::backdrop_level, 0.5f);
    d.put(ed::blend_done, 1.0f);
    d.put(ed::transition_time_scale, kScale);
    d.put(ed::blend_cap, 1.0f);
    d.put(ed::curve_cubic, -2.0f);  // s = 3t^2 - 2t^3: 0.5 at 0.5, 1 at 1
    d.put(ed::curve_square, 3.0f);
    d.put(ed::colour_limit, 255.0f);
    // This is 2^31, higher than a negative blend can reach, so a negative fog start becomes 0
    // unless a test lowers the limit.
    d.put(ed::fog_start_low, 2147483648.0f);
    d.put(ed::fog_start_high, 995.0f);
    d.put(ed::far_extension_factor, 2.0f);
    // The wet green is only 1, so darkening by two steps would take it below 0 and shows the
    // clamp.
    const uint8_t dry[3] = {100, 120, 140}, wet[3] = {100, 1, 50};
    for (uint32_t i = 0; i < 3; i++) {
      g.write_u8(kEnvArea + AreaRecord::fog_colour + i, dry[i]);
      g.write_u8(kEnvArea + AreaRecord::liquid_fog_colour + i, wet[i]);
    }
    g.write(kEnvArea, AreaRecord::liquid_fog_alpha, 10);
    g.write(kEnvArea, AreaRecord::fog_start, 900u);
    g.write(kEnvArea, AreaRecord::liquid_fog_start, 500u);
    g.write(kEnvArea, AreaRecord::far_dist, 1000.0f);
    g.write(kEnvArea, AreaRecord::fov, 0.625f);
    g.write(kEnvArea, AreaRecord::liquid_far_dist, 300.0f);
    g.write(kEnvArea, AreaRecord::liquid_fov, 0.5f);
    // Differs from the levels the liquid tests set, so code that took the level from the record
    // would give other colours.
    g.write(kEnvArea, AreaRecord::liquid_level, 77.0f);
    g.write(kEnvArea, AreaRecord::env_transition_time, kTime);
    g.write(kEnvArea, AreaRecord::music, 9);
    g.write(kEnvArea, AreaRecord::ambience, 7);
    g.write(kV, View::area_index, static_cast<int32_t>(kEnvAreaIndex));
    // The second View gets the same area, so in the music test only its place in the list sets it
    // apart.
    g.write(kEnvViews[1], View::area_index, static_cast<int32_t>(kEnvAreaIndex));
  }
  void update(uint32_t v = kV) { call_guest(g, sym::area_music_update, v); }
  // Any count but 0 will do; on frame 0 of a mode the transition is skipped.
  void frames_running() { game::kernel::words::mode_frame_count.set(g, 5); }

  // The fields are passed in because a View holds this set twice: the current values and the
  // "from" values that a blend starts at.
  void put_env(uint32_t colour_at, Field<float> far, Field<float> fov, Field<int32_t> fog, Field<float> backdrop,
               const Env& e) {
    for (uint32_t i = 0; i < 4; i++) g.write_u8(kV + colour_at + i, e.colour[i]);
    g.write(kV, far, e.far_dist);
    g.write(kV, fov, e.fov);
    // The field is signed, but the fog start is handled as an unsigned word, so both directions
    // cast.
    g.write(kV, fog, static_cast<int32_t>(e.fog_start));
    g.write(kV, backdrop, e.backdrop);
  }
  void set_current(const Env& e) {
    put_env(View::env_colour, View::far_dist, View::base_fov, View::fog_near, View::backdrop_weight, e);
  }
  void set_from(const Env& e) {
    put_env(View::env_colour_prev, View::far_dist_prev, View::base_fov_prev, View::fog_near_prev,
            View::backdrop_weight_prev, e);
  }
  Env read_env(uint32_t colour_at, Field<float> far, Field<float> fov, Field<int32_t> fog, Field<float> backdrop) {
    Env e{};
    for (uint32_t i = 0; i < 4; i++) e.colour[i] = g.u8(kV + colour_at + i);
    e.far_dist = g.read(kV, far);
    e.fov = g.read(kV, fov);
    e.fog_start = static_cast<uint32_t>(g.read(kV, fog));
    e.backdrop = g.read(kV, backdrop);
    return e;
  }
  Env current() {
    return read_env(View::env_colour, View::far_dist, View::base_fov, View::fog_near, View::backdrop_weight);
  }
  Env from() {
    return read_env(View::env_colour_prev, View::far_dist_prev, View::base_fov_prev, View::fog_near_prev,
                    View::backdrop_weight_prev);
  }
  // The Player of kV in liquid (or not), in state.
  void owner(bool in_liquid, int16_t state = 0) {
    // Makes kP the owner of kV; the liquid bit and the state are then read from that Player.
    players({kV});
    g.write(kP, Player::state_value, in_liquid ? ed::kCameraInLiquid : 0u);
    g.write(kP, Player::state, state);
  }
};

const Env kDryArea{{100, 120, 140, 0}, 1000.0f, 0.625f, 900, 0.5f};
// Differs from kDryArea in all its parts, so a value that was not blended cannot pass unnoticed.
const Env kOld{{40, 60, 80, 20}, 600.0f, 0.75f, 700, 0.0f};
// Halfway from kOld to kDryArea (s = 0.5).
const Env kHalfway{{70, 90, 110, 10}, 800.0f, 0.6875f, 800, 0.25f};

TEST_F(AreaEnvTest, NoSurfaceOrNoAreaRecordChangesNothing) {
  struct Case {
    const char* name;
    uint32_t surface, area;
  } const cases[] = {{"no surface", 0, kEnvArea}, {"no area record", screentest::kEnvSurface, 0}};
  for (const Case& c : cases) {
    g.write(kV, View::floor_surface, c.surface);
    area = c.area;
    // An index other than the area's own, with a blend that no step here produces, so that any
    // write to them would show.
    g.write(kV, View::area_index, 3);
    g.write(kV, View::area_blend, 0.125f);
    set_current(kOld);
    set_from(kHalfway);
    log.clear();
    update();
    EXPECT_EQ(current(), kOld) << c.name;
    EXPECT_EQ(from(), kHalfway) << c.name;
    EXPECT_EQ(g.read(kV, View::area_index), 3) << c.name;
    EXPECT_EQ(g.read(kV, View::area_blend), 0.125f) << c.name;
    // The lookup of the record itself is allowed; a music, ambience or liquid call is not.
    for (const std::string& line : log.lines()) EXPECT_EQ(line.find("world_area_record"), 0u) << c.name << line;
  }
}

// The View, the pause and the mode switch both requests off together, while the two cut-scene
// holds each stop only their own. The lists also fix the order, ambience before music.
TEST_F(AreaEnvTest, MusicAndAmbienceOnlyForTheFirstViewInPlayModes) {
  struct Case {
    const char* name;
    uint32_t view;
    int32_t paused, mode, holds_music, holds_ambience;
    std::vector<std::string> sound;
  } const cases[] = {
      {"first View in play", kEnvViews[0], 0, 13, 0, 0, {"sound_set_ambient 7", "music_play 9 0"}},
      {"another mode", kEnvViews[0], 0, 11, 0, 0, {"sound_set_ambient 7", "music_play 9 0"}},
      {"second View", kEnvViews[1], 0, 13, 0, 0, {}},
      {"paused", kEnvViews[0], 1, 13, 0, 0, {}},
      {"mode 4", kEnvViews[0], 0, 4, 0, 0, {}},
      {"mode 10", kEnvViews[0], 0, 10, 0, 0, {}},
      {"mode 14", kEnvViews[0], 0, 14, 0, 0, {}},
      {"mode 15", kEnvViews[0], 0, 15, 0, 0, {}},
      {"cut-scene holds the music", kEnvViews[0], 0, 13, 1, 0, {"sound_set_ambient 7"}},
      {"cut-scene holds the ambience", kEnvViews[0], 0, 13, 0, 1, {"music_play 9 0"}},
      {"cut-scene holds both", kEnvViews[0], 0, 13, 1, 1, {}},
  };
  for (const Case& c : cases) {
    game::kernel::state::paused.set(g, c.paused);
    g.write(game::kernel::GameState::base, game::kernel::GameState::mode, c.mode);
    holds_music = c.holds_music;
    holds_ambience = c.holds_ambience;
    log.clear();
    update(c.view);
    // Drops the record lookups, which are logged too, and keeps the sound requests.
    std::vector<std::string> sound;
    for (const std::string& line : log.lines())
      if (line.rfind("world_area_record", 0) != 0) sound.push_back(line);
    EXPECT_EQ(sound, c.sound) << c.name;
  }
}

// A pause stops the sound requests but not the blend: from 0.0 one frame gives 0.5, and the values
// are halfway.
TEST_F(AreaEnvTest, WhilePausedTheBlendStillAdvances) {
  game::kernel::state::paused.set(g, 1);
  frames_running();
  set_from(kOld);
  g.write(kV, View::area_blend, 0.0f);
  update();
  EXPECT_EQ(g.read(kV, View::area_blend), 0.5f);
  EXPECT_EQ(current(), kHalfway);
}

TEST_F(AreaEnvTest, AnAreaChangeStartsFromTheCurrentValues) {
  frames_running();
  g.write(kV, View::area_index, 3);
  g.write(kV, View::area_blend, 0.75f);
  set_current(kOld);
  // Wrong on purpose: the update has to replace these with the current values before it blends.
  set_from(kDryArea);
  update();
  EXPECT_EQ(g.read(kV, View::area_index), static_cast<int32_t>(kEnvAreaIndex));
  EXPECT_EQ(from(), kOld);
  EXPECT_EQ(g.read(kV, View::area_blend), 0.5f) << "from 0.0, one frame on";
  EXPECT_EQ(current(), kHalfway);
}

TEST_F(AreaEnvTest, TheStartValueAfterViewInitOrInLiquid) {
  struct Case {
    const char* name;
    // -1 is the index before a View has had any area.
    int32_t previous;
    bool liquid;
  } const cases[] = {{"first area after view_init", -1, false},
                     {"same area in liquid", kEnvAreaIndex, true},
                     {"new area in liquid", 3, true}};
  for (const Case& c : cases) {
    frames_running();
    owner(c.liquid);
    g.write(kV, View::area_index, c.previous);
    // Had the old value simply advanced, it would have reached the cap of 1.0. The expected 0.75
    // shows a restart at 0.25 followed by one step.
    g.write(kV, View::area_blend, 0.875f);
    set_current(kOld);
    set_from(kDryArea);
    update();
    EXPECT_EQ(g.read(kV, View::area_blend), kStart + 0.5f) << c.name;
    EXPECT_EQ(g.read(kV, View::area_index), static_cast<int32_t>(kEnvAreaIndex)) << c.name;
    // The current values are copied even when the area stays the same, because being in liquid
    // restarts the blend.
    EXPECT_EQ(from(), kOld) << c.name;
  }
}

TEST_F(AreaEnvTest, TheSameAreaOutOfLiquidKeepsTheFromValuesAndAdvances) {
  frames_running();
  owner(false);
  g.write(kV, View::area_blend, 0.0f);
  set_current(kDryArea);
  // Unlike a change of area, this keeps the "from" values from frame to frame; copying them again
  // would start the blend from the wrong place.
  set_from(kOld);
  update();
  EXPECT_EQ(from(), kOld);
  EXPECT_EQ(g.read(kV, View::area_blend), 0.5f);
  EXPECT_EQ(current(), kHalfway);
  // The second step reaches t = 1, where the curve gives 3 - 2 = 1 and so exactly the area's
  // values.
  update();
  EXPECT_EQ(g.read(kV, View::area_blend), 1.0f);
  EXPECT_EQ(current(), kDryArea);
  update();
  EXPECT_EQ(g.read(kV, View::area_blend), 1.0f) << "capped";
}

TEST_F(AreaEnvTest, NoTransitionTakesTheAreaValuesAtOnce) {
  struct Case {
    const char* name;
    float time;
    uint32_t frames;
  } const cases[] = {{"transition time 0.0", 0.0f, 5}, {"first frame of the mode", kTime, 0}};
  for (const Case& c : cases) {
    // Written for both cases, since the second needs the normal time back after the 0.0 of the
    // first. With 0.0 there is no step length to divide by.
    g.write(kEnvArea, AreaRecord::env_transition_time, c.time);
    game::kernel::words::mode_frame_count.set(g, c.frames);
    g.write(kV, View::area_index, 3);
    g.write(kV, View::area_blend, 0.125f);
    set_current(kOld);
    update();
    EXPECT_EQ(g.read(kV, View::area_blend), 1.0f) << c.name;
    EXPECT_EQ(current(), kDryArea) << c.name;
  }
}

// One step is 16 units of depth and takes 1 from each colour byte and adds 1 to the alpha. Level
// 40 is 2.5 steps, cut to 2: 100, 1, 50 become 98, 0, 48 and the alpha goes from 10 to 12. Level
// -20 is -1.25, cut to -1, so the colours rise by 1 and the alpha falls to 9. States 12 and 13
// skip this and get alpha 0.
TEST_F(AreaEnvTest, LiquidDarkensWithDepthAndRaisesTheAlpha) {
  struct Case {
    const char* name;
    float level;
    int16_t state;
    std::array<uint8_t, 4> colour;
  } const cases[] = {
      {"level 40: two steps", 40.0f, 0, {98, 0, 48, 12}},
      {"deeper, level 160", 160.0f, 0, {90, 0, 40, 20}},
      {"a fraction of a step is dropped", 47.9f, 0, {98, 0, 48, 12}},
      {"above the surface, toward zero", -20.0f, 0, {101, 2, 51, 9}},
      {"state 12 keeps the liquid colour", 160.0f, 12, {100, 1, 50, 0}},
      {"state 13 keeps the liquid colour", 160.0f, 13, {100, 1, 50, 0}},
  };
  for (const Case& c : cases) {
    owner(true, c.state);
    liquid_level = c.level;
    log.clear();
    update();
    EXPECT_EQ(current(), (Env{c.colour, 300.0f, 0.5f, 500, 0.5f})) << c.name;
    // States 12 and 13 must not even ask for the level.
    EXPECT_EQ(log.count("actor_liquid_level_for_view " + screentest::hex32(kP)), c.state == 0 ? 1 : 0) << c.name;
  }
}

TEST_F(AreaEnvTest, LiquidAlphaIsCappedAt192) {
  g.write(kEnvArea, AreaRecord::liquid_fog_alpha, 190);
  owner(true);
  // Five steps of 16 would make the alpha 190 + 5 = 195.
  liquid_level = 80.0f;
  update();
  EXPECT_EQ(g.u8(kV + View::env_colour + 3), 192);
}

TEST_F(AreaEnvTest, WithoutAnOwningPlayerTheLiquidBitCountsAsClear) {
  // The Player now belongs to the second View, so the liquid bit set on it must not affect the
  // first.
  players({kEnvViews[1]});
  g.write(kP, Player::state_value, ed::kCameraInLiquid);
  update();
  EXPECT_EQ(current(), kDryArea);
  EXPECT_EQ(log.count("actor_liquid_level_for_view " + screentest::hex32(kP)), 0);
}

TEST_F(AreaEnvTest, TheDrawDistanceGrowsForZoomModes1And2) {
  struct Case {
    int32_t zoom;
    float far_dist;
  } const cases[] = {{0, 1000.0f}, {1, 1040.0f}, {2, 1040.0f}, {3, 1000.0f}, {-1, 1000.0f}};
  for (const Case& c : cases) {
    owner(false);
    g.write(kP, Player::zoom_mode, c.zoom);
    // Zoom modes 1 and 2 add these 40 to the area's 1000; the others ignore the zoom target.
    g.write(kP, Player::zoom_target, 30.0f);  // (30 - 10) x 2
    update();
    EXPECT_EQ(g.read(kV, View::far_dist), c.far_dist) << "zoom mode " << c.zoom;
  }
}

TEST_F(AreaEnvTest, AreaFlag4HidesTheBackdrop) {
  // The extra bit 8 shows that flag 4 is tested as a bit and not by comparing the whole word.
  g.write(kEnvArea, AreaRecord::env_flags, static_cast<uint16_t>(0x0004 | 0x0008));
  g.write(kV, View::backdrop_weight, 0.5f);
  update();
  EXPECT_EQ(g.read(kV, View::backdrop_weight), 0.0f);
}

TEST_F(AreaEnvTest, ColourBytesClampTo255And0) {
  // s = 2 with t = 1: each byte goes twice as far as the area asks.
  tftest::DataImageWriter d(g);
  d.put(ed::curve_cubic, 0.0f);
  d.put(ed::curve_square, 2.0f);
  const uint8_t area_colour[3] = {250, 40, 20};
  for (uint32_t i = 0; i < 3; i++) g.write_u8(kEnvArea + AreaRecord::fog_colour + i, area_colour[i]);
  // Red goes 200 + 2 x 50 = 300 and is held at 255, green 100 - 2 x 60 = -20 and is held at 0,
  // blue 10 + 2 x 10 = 30 and stays as it is.
  set_from(Env{{200, 100, 10, 0}, 0.0f, 0.0f, 0, 0.0f});
  update();
  const std::array<uint8_t, 4> expect = {255, 0, 30, 0};
  EXPECT_EQ(current().colour, expect);
}

// The result is from + s x (target - from). From 0 to 501 at 0.5 gives 250.5, cut to 250. From 100
// to 0 at 1.5 gives -50, which is kept when the lower limit is -100 and becomes 0 when it is 2^31.
// 0x80000000 must be read as a large positive number and so ends at the upper limit 995; read as
// signed it would be negative and give 0.
TEST_F(AreaEnvTest, FogStartBlendByItsLimits) {
  struct Case {
    const char* name;
    float low;
    uint32_t from, target;
    float s;
    uint32_t fog_start;
  } const cases[] = {
      {"above the upper limit", 2147483648.0f, 0, 1000, 1.0f, 995},
      {"truncated", 2147483648.0f, 0, 501, 0.5f, 250},
      {"negative above a negative lower limit", -100.0f, 100, 0, 1.5f, static_cast<uint32_t>(-50)},
      {"negative, not above the lower limit", 2147483648.0f, 100, 0, 1.5f, 0},
      {"from and target as unsigned words", 2147483648.0f, 0x80000000u, 0x80000000u, 1.0f, 995},
  };
  for (const Case& c : cases) {
    tftest::DataImageWriter d(g);
    d.put(ed::fog_start_low, c.low);
    d.put(ed::curve_cubic, 0.0f);
    // With the cubic part 0 and t at 1, the curve returns this constant itself, so a case can set
    // s directly, even above 1.
    d.put(ed::curve_square, c.s);
    g.write(kEnvArea, AreaRecord::fog_start, c.target);
    g.write(kV, View::fog_near_prev, static_cast<int32_t>(c.from));
    update();
    EXPECT_EQ(static_cast<uint32_t>(g.read(kV, View::fog_near)), c.fog_start) << c.name;
  }
}

}  // namespace
