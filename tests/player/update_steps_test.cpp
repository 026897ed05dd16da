// The player's update steps: environment tests, zoom, the view overlay,
// hazards and drowning, the step factor and view height.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/collision/mesh.h"
#include "game/guest/call.h"
#include "game/math/random.h"
#include "game/math/sym.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/kernel/frame_step.h"
#include "game/records/player/life_data.h"
#include "game/records/player/player.h"
#include "game/records/player/player_records.h"
#include "game/records/player/state_table.h"
#include "tests/player/support/life_fixture.h"

namespace {

using game::actor::Actor;
using game::actor::ActorStateController;
using game::collision::AreaRecord;
using game::player::Player;
using game::player::ViewOverlay;
using game::guest::call_guest;
using namespace playertest;
namespace lv = life_values;

// Calls the single steps of the player's update directly and checks the fields they leave, with
// one test going through player_update to see several steps act in one frame. The fixture sets the
// frame step to 1, so a per-second or per-frame rate shows up as its plain constant. Inputs come
// from three places: controller flags, the area record that script_areas hands out or the test
// passes, and the player's own fields. Tests that involve random numbers compute the expected
// draws first and then rewind the seed.
constexpr uint32_t kDescriptor = kMisc + 0x800;
constexpr float kDescriptorStep = 0.8f;

// Damage is looked at through the log: player_take_damage is a recorder here, so hit points stay
// as each test writes them.
class StepsTest : public PlayerTest {
 protected:
  LifeBench life{*this};
  // The member life is constructed before this body runs, so the erase acts on the set that
  // LifeBench has already filled. It also comes before SetUp, where the recorders are installed.
  StepsTest() { real.erase(sym::player_take_damage); }
  void SetUp() override {
    PlayerTest::SetUp();
    life.set_up();
    build_manager(1, {0});
    g.write_f32(game::kernel::kFrameStep, 1.0f);
    // Written after build_manager, which sets up the player this field belongs to.
    g.write(p, Actor::descriptor, kDescriptor);
    g.write(kDescriptor, game::actor::ActorDescriptor::size_1c, kDescriptorStep);
  }
  // Replaces the whole flag word, so flags from an earlier case do not linger.
  void set_flags(uint32_t f) { g.write(game::player::controller_of(p), ActorStateController::flags, f); }
  // The steps take the player in both arguments and answer 1 when they entered a state, 0 when
  // they left things alone.
  uint32_t step(uint32_t addr) { return call_guest<uint32_t>(g, addr, p, p); }
  // Stores the number of keys first and then the keys; an empty list is just a count of 0.
  void put_keys(uint32_t keys, const std::vector<int32_t>& values) {
    using game::player::OverlayKeys;
    g.write(keys, OverlayKeys::count, static_cast<int32_t>(values.size()));
    for (uint32_t i = 0; i < values.size(); i++) g.write(keys, OverlayKeys::value[i], values[i]);
  }
  uint32_t p = player(0);
  // The overlay record lies inside the player, so its address follows from p.
  const uint32_t r = p + Player::view_overlay;
};

// The area bit 0x1000 asks for a launch (18, noted as 0x12) and the flag over liquid at zero
// vertical speed asks for swimming (9). Both enter in the same frame, and the later one decides
// the state that remains.
TEST_F(StepsTest, SeveralStepsEnterInTurnAndTheLastStays) {
  g.write(area(0), AreaRecord::unk_52, uint16_t{0x1000});
  script_areas({area(0)});
  set_flags(game::actor::kControllerAboveLiquid);
  g.write(p, Actor::velocity[1], 0.0f);
  call_guest(g, sym::player_update, p);
  EXPECT_EQ(calls({"enter18", "enter9"}), (std::vector<std::string>{"enter18 " + hex(p) + " " + hex(p) + " 00000012",
                                                                    "enter9 " + hex(p) + " " + hex(p) + " 00000009"}));
  EXPECT_EQ(g.read(p, Player::state), 9);
}

// The launch does not ask whether the player is already in state 18, so a second call enters
// again. Nonzero air time is what stops it.
TEST_F(StepsTest, LaunchEntersEveryFrameOnTheGround) {
  g.write(area(0), AreaRecord::unk_52, uint16_t{0x1000});
  script_areas({area(0)});
  EXPECT_EQ(step(sym::player_try_launch), 1u);
  EXPECT_EQ(step(sym::player_try_launch), 1u);
  EXPECT_EQ(calls_named("enter18").size(), 2u);
  g.write(p, Player::air_time, 0.5f);
  EXPECT_EQ(step(sym::player_try_launch), 0u);
}

// Under water (0x80) the step enters 11, over liquid (0x200) it enters 9, but not from a swim
// state. Over liquid the vertical speed must lie above kSinkLimit and not be positive: -1 enters,
// the limit itself and 0.5 do not. Bit 0x40000 for standing also rules it out.
TEST_F(StepsTest, SwimAndClimb) {
  struct Case {
    const char* name;
    uint32_t flags;
    float vy;
    int16_t state;
    uint32_t swim;
    int16_t after;
  } cases[] = {
      {"submerged", 0x80, 0.0f, 2, 1, 11},
      {"submerged in a swim state", 0x80, 0.0f, 10, 0, 10},
      {"over liquid at rest", 0x200, 0.0f, 2, 1, 9},
      {"over liquid sinking slowly", 0x200, -1.0f, 3, 1, 9},
      {"over liquid at the limit", 0x200, lv::kSinkLimit, 2, 0, 2},
      {"over liquid rising", 0x200, 0.5f, 2, 0, 2},
      {"over liquid in state 8", 0x200, 0.0f, 8, 0, 8},
      {"over liquid in state 11", 0x200, 0.0f, 11, 0, 11},
      {"over liquid standing", 0x40200, 0.0f, 2, 0, 2},
  };
  for (const Case& c : cases) {
    set_flags(c.flags);
    g.write(p, Actor::velocity[1], c.vy);
    g.write(p, Player::state, c.state);
    EXPECT_EQ(step(sym::player_try_swim), c.swim) << c.name;
    EXPECT_EQ(g.read(p, Player::state), c.after) << c.name;
  }
  g.write(p, Player::state, int16_t{2});
  // 0x880 holds the climb bit 0x800 together with the submerged bit 0x80, and being under water
  // wins. With 0x800 alone state 14 is entered once; the repeat answers 0 because the player is
  // already there.
  set_flags(0x880);
  EXPECT_EQ(step(sym::player_try_climb), 0u);
  set_flags(0x800);
  EXPECT_EQ(step(sym::player_try_climb), 1u);
  EXPECT_EQ(g.read(p, Player::state), 14);
  EXPECT_EQ(step(sym::player_try_climb), 0u);
}

// The scripted area answers every call, so the two refusals come from the state alone: 12 after
// entering, then 13 written by hand.
TEST_F(StepsTest, FreeMoveAreaOutsideStates12And13) {
  g.write(area(0), AreaRecord::area_flags, 0x1000000u);
  script_areas({area(0)});
  EXPECT_EQ(step(sym::player_try_free_move), 1u);
  EXPECT_EQ(g.read(p, Player::state), 12);
  EXPECT_EQ(step(sym::player_try_free_move), 0u);
  g.write(p, Player::state, int16_t{13});
  EXPECT_EQ(step(sym::player_try_free_move), 0u);
}

TEST_F(StepsTest, ZoomOnlyWithWeaponSixAndEasesBack) {
  // Writes both input words each time, because bits left from the previous call would count as
  // input again.
  auto zoom = [&](uint32_t held, uint32_t pressed) {
    g.write(p + Player::input, game::kernel::PlayerInput::actions[0], held);
    g.write(p + Player::input, game::kernel::PlayerInput::actions[1], pressed);
    call_guest(g, sym::player_zoom_update, p);
  };
  g.write(p, Player::weapon_in_hand, int16_t{5});
  zoom(0x800, 0x800);
  EXPECT_EQ(g.read(p, Player::zoom_mode), 0);
  EXPECT_EQ(g.read(p, Player::zoom_target), 0.0f);
  g.write(p, Player::weapon_in_hand, int16_t{6});
  zoom(0x800, 0x800);
  EXPECT_EQ(g.read(p, Player::zoom_mode), 2) << "held zoom-in zooms further at once";
  EXPECT_EQ(g.read(p, Player::zoom_target), lv::kZoomFurtherMax);
  // Releasing the button falls back from mode 2 to mode 1 rather than to 0, so the zoom stays on
  // until something else ends it.
  zoom(0, 0);
  EXPECT_EQ(g.read(p, Player::zoom_mode), 1);
  // Changing the weapon clears mode and target at once, but the zoom value itself is still above 0
  // and shrinks over the following frames.
  g.write(p, Player::weapon_in_hand, int16_t{2});
  zoom(0, 0);
  EXPECT_EQ(g.read(p, Player::zoom_mode), 0);
  EXPECT_EQ(g.read(p, Player::zoom_target), 0.0f);
  const float z = g.read(p, Player::zoom);
  EXPECT_GT(z, 0.0f);
  zoom(0, 0);
  EXPECT_LT(g.read(p, Player::zoom), z) << "eases toward 0";
  // One and a half times the snap limit is small enough for a single easing step to fall below the
  // limit, where the value becomes exactly 0.
  g.write(p, Player::zoom, lv::kZoomSnap * 1.5f);
  zoom(0, 0);
  EXPECT_EQ(g.read(p, Player::zoom), 0.0f) << "snaps below the constant";

  g.write(p, Player::weapon_in_hand, int16_t{6});
  g.write(p, Player::hit_points, int16_t{0});
  g.write(p, Player::zoom, 1.0f);
  zoom(0x800, 0x800);
  EXPECT_EQ(g.read(p, Player::zoom_mode), 0) << "no zoom bits at 0 hit points";
  EXPECT_LT(g.read(p, Player::zoom), 1.0f);
  EXPECT_GT(g.read(p, Player::zoom), 0.0f);

  // Puts the player straight into a running zoom. Unlike the weapon change and 0 hit points,
  // climbing drops the value from 1 to 0 in one frame, without easing.
  g.write(p, Player::hit_points, int16_t{100});
  g.write(p, Player::zoom_mode, 1);
  g.write(p, Player::zoom_target, 2.0f);
  g.write(p, Player::zoom, 1.0f);
  g.write(p, Player::state, game::player::kStateClimb);
  zoom(0, 0);
  EXPECT_EQ(g.read(p, Player::zoom_mode), 0);
  EXPECT_EQ(g.read(p, Player::zoom_target), 0.0f);
  EXPECT_EQ(g.read(p, Player::zoom), 0.0f);
}

// Phase 1 plays the intro list, 2 holds, 3 flickers and 4 plays the run-down list. The first
// change comes from the list ending, the next two from hit points falling, here to 40 and then 20
// of 100.
TEST_F(StepsTest, OverlayStartsAndRunsItsPhases) {
  put_keys(game::player::kOverlayIntroKeys, {21, 22});
  put_keys(game::player::kOverlayRunDownKeys, {31});
  g.write(game::player::controller_of(p), ActorStateController::hit_points, uint16_t{100});
  g.write(game::player::controller_of(p), ActorStateController::max_hit_points, uint16_t{100});
  call_guest(g, sym::player_view_overlay_trigger, p);
  EXPECT_EQ(g.read(r, ViewOverlay::phase), 1);
  EXPECT_EQ(g.read(r, ViewOverlay::keys), game::player::kOverlayIntroKeys);
  EXPECT_EQ(g.read(r, ViewOverlay::owner), p);
  EXPECT_EQ(g.read(r, ViewOverlay::offset_x), lv::kOverlayStartX);
  EXPECT_EQ(g.read(r, ViewOverlay::offset_y), lv::kOverlayStartY);
  EXPECT_EQ(g.read(p, Actor::effects), game::actor::kEffectViewOverlay);
  auto update = [&] { call_guest(g, sym::player_view_overlay_update, r); };
  // With half steps the clock reads 0.5, 1, 1.5 and 2 over four updates. Its whole part is the key
  // index, so the offsets are 21 at index 0 and 22 at index 1, and the fourth update runs past the
  // two keys.
  g.write_f32(game::kernel::kFrameStep, 0.5f);
  update();
  EXPECT_EQ(g.read(r, ViewOverlay::index), 0);
  EXPECT_EQ(g.read(r, ViewOverlay::offset_y), 21.0f);
  EXPECT_EQ(g.read(r, ViewOverlay::offset_x), lv::kOverlayX);
  update();
  EXPECT_EQ(g.read(r, ViewOverlay::offset_y), 22.0f);
  update();
  update();
  EXPECT_EQ(g.read(r, ViewOverlay::phase), 2) << "index 2 is past the list";
  EXPECT_EQ(g.read(r, ViewOverlay::offset_y), lv::kOverlayHoldStartY);
  EXPECT_EQ(calls_named("voice_say_line"),
            std::vector<std::string>{"voice_say_line " + hex(p) + " 0000000B 00000000 00000001"});
  // At full hit points the hold phase lasts, however many updates pass; the drop to 40 below is
  // what ends it.
  update();
  EXPECT_EQ(g.read(r, ViewOverlay::phase), 2);
  EXPECT_EQ(g.read(r, ViewOverlay::offset_y), lv::kOverlayHoldY);
  g.write(game::player::controller_of(p), ActorStateController::hit_points, uint16_t{40});
  update();
  EXPECT_EQ(g.read(r, ViewOverlay::phase), 3);

  // The flicker: two draws of the main generator, x then y.
  const uint32_t seed = g.u32(game::math::kRandState);
  const float x = call_guest<float>(g, sym::rand_lerp, lv::kOverlayFlickerRange, 0.0f);
  const float y = call_guest<float>(g, sym::rand_lerp, lv::kOverlayFlickerRange, 0.0f);
  const uint32_t after = g.u32(game::math::kRandState);
  // Rewinding the seed lets the update repeat the two draws made above; the comparison of the end
  // state then rules out a third one.
  g.write_u32(game::math::kRandState, seed);
  update();
  EXPECT_EQ(g.read(r, ViewOverlay::offset_x), x);
  EXPECT_EQ(g.read(r, ViewOverlay::offset_y), y + lv::kOverlayFlickerY);
  EXPECT_EQ(g.u32(game::math::kRandState), after);

  g.write(game::player::controller_of(p), ActorStateController::hit_points, uint16_t{20});
  update();
  EXPECT_EQ(g.read(r, ViewOverlay::phase), 4);
  EXPECT_EQ(g.read(r, ViewOverlay::keys), game::player::kOverlayRunDownKeys);
  EXPECT_EQ(g.read(r, ViewOverlay::offset_y), lv::kOverlayRunDownY);
  // The update that changed the phase showed only the starting offset. This one reads key 0, which
  // is 31; the next two pass the end of the one-key list, and the offset becomes 0 while the phase
  // stays.
  update();
  EXPECT_EQ(g.read(r, ViewOverlay::offset_y), 31.0f);
  update();
  update();
  EXPECT_EQ(g.read(r, ViewOverlay::phase), 4) << "holds after its list";
  EXPECT_EQ(g.read(r, ViewOverlay::offset_y), 0.0f);
}

// With a count of 0 there is no index inside the list, so the first update already moves on to the
// hold phase, and the voice line is still said once.
TEST_F(StepsTest, AnEmptyIntroEndsAtOnce) {
  put_keys(game::player::kOverlayIntroKeys, {});
  g.write(game::player::controller_of(p), ActorStateController::max_hit_points, uint16_t{100});
  call_guest(g, sym::player_view_overlay_start, r, p);
  call_guest(g, sym::player_view_overlay_update, r);
  EXPECT_EQ(g.read(r, ViewOverlay::phase), 2);
  EXPECT_EQ(calls_named("voice_say_line").size(), 1u);
}

TEST_F(StepsTest, DrowningCostsByHitPoints) {
  struct Case {
    int16_t hp;
    int32_t d;
  } cases[] = {{100, 2}, {10, 5}, {140, 1}, {150, 1}};
  for (const Case& c : cases) {
    log.clear();
    g.write(p, Player::hit_points, c.hp);
    // Starting exactly at the limit, one frame's rate is enough to go over it, so each case costs
    // damage once.
    g.write(p, Player::suffocation, lv::kSuffocationLimit);
    g.write(p, Player::drowning, 0);
    call_guest(g, sym::player_breath_update, p, p);
    EXPECT_EQ(calls_named("player_take_damage"),
              std::vector<std::string>{"player_take_damage " + hex(p) + " " + hex(p) + " " + hex(c.d)})
        << c.hp;
    EXPECT_EQ(g.read(p, Player::drowning), 1);
    // The relief grows with hit points but never falls below kReliefMin. It is subtracted after
    // the frame's rate was added, so the excess over the limit is kept instead of being reset to
    // 0.
    const float relief = std::max(static_cast<float>(c.hp) * lv::kRelief, lv::kReliefMin);
    EXPECT_EQ(g.read(p, Player::suffocation), lv::kSuffocationLimit + lv::kSuffocationRate - relief) << c.hp;
  }
}

TEST_F(StepsTest, EachGaspOverflowStepsTheGeneratorOnce) {
  g.write(p, Player::drowning, 1);
  // A full step takes the timer 0.5 past the period, and that 0.5 is carried into the next round.
  // The second call brings it to 1.5, short of the period, so the generator must not move.
  g.write(p, Player::gasp_timer, lv::kGaspPeriod - 0.5f);
  const uint32_t seed = g.u32(game::math::kRandState);
  call_guest(g, sym::rand_next);
  const uint32_t once = g.u32(game::math::kRandState);
  g.write_u32(game::math::kRandState, seed);
  call_guest(g, sym::player_breath_update, p, p);
  EXPECT_EQ(g.u32(game::math::kRandState), once);
  EXPECT_EQ(g.read(p, Player::gasp_timer), 0.5f);
  call_guest(g, sym::player_breath_update, p, p);
  EXPECT_EQ(g.u32(game::math::kRandState), once) << "no overflow, no step";
}

// Area bit 0x2 costs 5 per call until flag 0x100 is set. Out of the water the suffocation of 4
// returns to 0; under water (0x80) it grows by the rate.
TEST_F(StepsTest, AreaHazards) {
  g.write(area(0), AreaRecord::unk_52, uint16_t{0x2});
  g.write(p, Player::suffocation, 4.0f);
  set_flags(0);
  for (int i = 0; i < 2; i++) call_guest(g, sym::player_area_hazards, p, p, area(0));
  EXPECT_EQ(calls_named("player_take_damage").size(), 2u) << "5 every frame while not wading";
  // The name takes 18 characters and two words with their spaces another 18, so after one more
  // space the amount starts at 37.
  EXPECT_EQ(calls_named("player_take_damage")[0].substr(37, 8), "00000005");
  EXPECT_EQ(g.read(p, Player::suffocation), 0.0f);
  log.clear();
  set_flags(0x100);
  call_guest(g, sym::player_area_hazards, p, p, area(0));
  EXPECT_TRUE(calls_named("player_take_damage").empty());
  set_flags(0x80);
  g.write(area(1), AreaRecord::unk_52, uint16_t{0});
  call_guest(g, sym::player_area_hazards, p, p, area(1));
  EXPECT_EQ(g.read(p, Player::suffocation), lv::kSuffocationRate) << "under water the breath runs";
  // A null area leaves suffocation as it was, although the submerged flag is still set.
  call_guest(g, sym::player_area_hazards, p, p, 0u);
  EXPECT_EQ(g.read(p, Player::suffocation), lv::kSuffocationRate);
}

// The descriptor's 0.8 is multiplied by the area's 0.5 to give 0.4 on the ground, or in the air
// when the area has bit 0x800. Flag 0x40000 keeps the area's factor out even then, and states
// below 2 use a fixed value.
TEST_F(StepsTest, StepFactorAndViewHeight) {
  g.write(area(0), AreaRecord::step_factor, 0.5f);
  struct Case {
    const char* name;
    int16_t state;
    uint32_t flags, on_ground;
    uint16_t area_bits;
    float factor;
  } cases[] = {
      {"below state 2", 1, 0, 1, 0, lv::kLowStepFactor},
      {"on the ground", 2, 0, 1, 0, kDescriptorStep * 0.5f},
      {"in the air", 2, 0, 0, 0, kDescriptorStep},
      {"in the air with 0x800", 2, 0, 0, 0x800, kDescriptorStep * 0.5f},
      {"with a contact bit", 2, 0x40000, 1, 0x800, kDescriptorStep},
  };
  for (const Case& c : cases) {
    g.write(p, Player::state, c.state);
    set_flags(c.flags);
    result["actor_is_on_ground"] = c.on_ground;
    g.write(area(0), AreaRecord::unk_52, c.area_bits);
    call_guest(g, sym::player_step_factor_update, p, p, area(0));
    EXPECT_EQ(g.read(p, Player::area_step_factor), c.factor) << c.name;
  }
  g.write(area(0), AreaRecord::camera_height, 10.0f);
  script_areas({area(0)});
  call_guest(g, sym::player_area_view_height_update, p, p);
  call_guest(g, sym::player_area_view_height_update, p, p);
  // Each call covers the same fraction of the distance still left, so the second step is measured
  // from h1 and not from 0. A fraction of one half, for instance, would give 5 and then 7.5.
  const float h1 = 10.0f * lv::kViewHeightFraction;
  EXPECT_EQ(g.read(p, Player::area_view_height), h1 + (10.0f - h1) * lv::kViewHeightFraction);
}

}  // namespace
