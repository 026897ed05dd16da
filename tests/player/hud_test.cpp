// The player HUD, the HUD markers and meters, and the match clock.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>

#include "game/frontend/video_mode.h"
#include "game/guest/call.h"
#include "game/kernel/resource.h"
#include "game/player/sym.h"
#include "game/records/game_state.h"
#include "game/records/kernel/display_list.h"
#include "game/records/kernel/frame_step.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/player/options_entry.h"
#include "game/records/player/player.h"
#include "game/records/player/player_draw_data.h"
#include "game/records/player/player_manager.h"
#include "game/records/player/player_records.h"
#include "game/records/player/roster_slots.h"
#include "game/records/player/weapon_table.h"
#include "game/screen/hud_slide.h"
#include "game/screen/indicator.h"
#include "game/screen/sym.h"
#include "game/screen/view.h"
#include "game/world/sym.h"
#include "game/world/world_frame.h"
#include "tests/player/support/draw_fixture.h"

namespace {

using namespace playertest;
using namespace game::player;
using game::screen::View;
using gbi::Cmd;
using game::guest::call_guest;
using guest::Guest;
namespace pd = game::player::player_draw_data;
namespace video = game::frontend::video;

// The fake world_image_get gives this handle for whatever it is asked; SetUp points the handle at
// kImageData.
constexpr uint32_t kImageHandle = 0x8049A000;  // world_image_get's answer
constexpr uint32_t kImageData = 0x8049A100;
constexpr uint32_t kWeapon = 0x8049A200;

// "%g" drops trailing zeros, so 1.0f is logged as "1" and 384.5f as "384.5". The expected lines in
// the tests are written in this form, with at most six significant digits.
std::string num(float v) {
  char b[32];
  std::snprintf(b, sizeof b, "%g", static_cast<double>(v));
  return b;
}

// Replaces the drawing calls beneath the HUD with fakes that log one line of text each, so that a
// test compares lines instead of pixels. A test sets its constants, calls players(n), changes the
// player or view records, then calls hud(i) or a single guest function and reads the log back
// through images, field or calls_named.
class HudTest : public PlayerTest {
 protected:
  ObjectBench objects{*this};
  DrawBench drawing{*this};
  // What the fake image_frame_size answers. The fakes read these members when they are called, so
  // a test may change them between two draws.
  int32_t frame_w = 64, frame_h = 32;
  // Where the fake view_project_point puts a point, whatever its position in the world.
  float project_x = 100.0f, project_y = 50.0f;
  void SetUp() override {
    PlayerTest::SetUp();
    objects.set_up();
    drawing.set_up();
    // Logs "image id frame x y", the two scales and a last word. The first four arguments come in
    // a0 to a3 and the rest lie on the stack from sp + 16, so the scales are arguments 4 and 5 and
    // the last word is argument 6.
    fake(sym::image_draw, [this](Guest& tg) {
      log.note("image " + std::to_string(static_cast<int32_t>(tg.a0())) + " " +
               std::to_string(static_cast<int32_t>(tg.a1())) + " " + std::to_string(static_cast<int32_t>(tg.a2())) +
               " " + std::to_string(static_cast<int32_t>(tg.a3())) + " " + num(tg.f32(tg.sp() + 16)) + " " +
               num(tg.f32(tg.sp() + 20)) + " " + std::to_string(tg.stack_arg(6)));
    });
    // The first argument is an integer, so the floats after it arrive as raw bits in integer
    // registers and need the bit_cast. In the logged line the value is field 1, the place is
    // fields 2 and 3, and stack argument 5, the alignment, is field 6.
    fake(sym::number_draw, [this](Guest& tg) {
      log.note("number " + std::to_string(static_cast<int32_t>(tg.a0())) + " " + num(std::bit_cast<float>(tg.a1())) +
               " " + num(std::bit_cast<float>(tg.a2())) + " " + num(std::bit_cast<float>(tg.a3())) + " " +
               num(tg.f32(tg.sp() + 16)) + " " + std::to_string(tg.stack_arg(5)) + " " +
               std::to_string(tg.stack_arg(6)) + " " + std::to_string(tg.stack_arg(7)));
    });
    // Takes one float fewer than image_draw: field 5 is the fraction and field 6 stack argument 5.
    fake(sym::image_draw_scaled, [this](Guest& tg) {
      log.note("scaled " + std::to_string(static_cast<int32_t>(tg.a0())) + " " +
               std::to_string(static_cast<int32_t>(tg.a1())) + " " + std::to_string(static_cast<int32_t>(tg.a2())) +
               " " + std::to_string(static_cast<int32_t>(tg.a3())) + " " + num(tg.f32(tg.sp() + 16)) + " " +
               std::to_string(tg.stack_arg(5)));
    });
    // The answers go out through the pointers in a2 and a3.
    fake(sym::image_frame_size, [this](Guest& tg) {
      tg.write_s32(tg.a2(), frame_w);
      tg.write_s32(tg.a3(), frame_h);
    });
    fake(sym::view_project_point, [this](Guest& tg) {
      tg.write_f32(tg.a2(), project_x);
      tg.write_f32(tg.a3(), project_y);
    });
    fake(sym::text_print, [this](Guest& tg) {
      log.note("text_print " + hex(tg.a0()) + " " + std::to_string(static_cast<int32_t>(tg.a1())) + " " +
               std::to_string(static_cast<int32_t>(tg.a2())) + " " + std::to_string(tg.a3()));
    });
    fake(sym::world_image_get, [](Guest& tg) { tg.set_v0(kImageHandle); });
    // The last argument is how many call arguments the log line shows, so draw2d_begin is logged
    // by its name alone.
    record(sym::draw2d_image_mode, "draw2d_image_mode", 1);
    record(sym::draw2d_begin, "draw2d_begin", 0);
    record(sym::view_emit_projection, "view_emit_projection", 1);
    record(sym::target_meter_draw, "target_meter_draw", 2);
    record(sym::player_indicator_update, "player_indicator_update", 2);
    record(sym::player_indicator_draw, "player_indicator_draw", 2);
    record(sym::player_weapon_ammo, "player_weapon_ammo", 2);
    g.write(kImageHandle, game::kernel::MemHandle::data, kImageData);
    g.write_s16(kImageData, 10);
    // The recorded call answers with the value stored under its log name, here -1.
    result["player_weapon_ammo"] = static_cast<uint32_t>(-1);
    // All nine weapon entries share one record, so a test sets kWeapon once and may then put any
    // slot from 0 to 8 in the player's hand.
    for (uint32_t s = 0; s < 9; s++) g.write_u32(WeaponTable::entry(static_cast<int32_t>(s)), kWeapon);
    g.write(kWeapon, WeaponRecord::ammo_index, int16_t{-1});
    // The clock is centred on this screen size, and the aim markers are clipped against its width.
    video::screen_width.set(g, 320);
    video::screen_height.set(g, 240);
    game::screen::hud_slide_state.set(g, game::screen::kHudShown);
    g.write(game::kernel::GameState::base, game::kernel::GameState::mode, game::kernel::kModePlay);
  }
  // Builds n players with a view each, in two columns: view 0 is at (10, 20), view 1 at (170, 20)
  // and view 3 at (170, 140), each 150 x 100. Hands start empty, and the multi-player flag follows
  // n. The log is cleared last so that nothing from the building counts as a HUD call.
  void players(uint32_t n) {
    std::vector<uint32_t> slots;
    for (uint32_t i = 0; i < n; i++) slots.push_back(i);
    build_manager(n, slots);
    for (uint32_t i = 0; i < n; i++) {
      const uint32_t v = view(i);
      g.write(v, View::vp_x, 10.0f + 160.0f * static_cast<float>(i % 2));
      g.write(v, View::vp_y, 20.0f + 120.0f * static_cast<float>(i / 2));
      g.write(v, View::vp_width, 150.0f), g.write(v, View::vp_height, 100.0f);
      g.write(v, View::screen_scale_x, 1.0f), g.write(v, View::screen_scale_y, 1.0f);
      g.write(player(i), Player::weapon_in_hand, int16_t{-1});
    }
    g.write_u8(multi_player.addr, n > 1 ? 1 : 0);
    log.clear();
  }
  // Draws one player's HUD in his own view. Log and display list are emptied first, so what a test
  // then reads belongs to this draw alone.
  void hud(uint32_t i) {
    log.clear();
    drawing.clear_list();
    call_guest(g, sym::player_hud_draw, player(i), view(i));
  }
  // The image lines of id.
  std::vector<std::string> images(int32_t id) const {
    std::vector<std::string> out;
    // The closing space makes the whole id match, so that asking for 95 would not also find 950.
    const std::string k = "image " + std::to_string(id) + " ";
    for (const std::string& l : calls_named("image"))
      if (l.rfind(k, 0) == 0) out.push_back(l);
    return out;
  }
  // Field n (0 the name) of a line.
  static std::string field(const std::string& line, int n) {
    // Steps past n spaces, then cuts at the next one. For the last field find gives npos, and the
    // overlong count makes substr take the rest. n must be below the number of fields: past the
    // end, npos + 1 wraps to 0 and the search starts again at the name.
    size_t at = 0;
    for (int k = 0; k < n; k++) at = line.find(' ', at) + 1;
    return line.substr(at, line.find(' ', at) - at);
  }
};

// --- the player HUD ---

TEST_F(HudTest, HealthGaugeFrames) {
  struct Case {
    int16_t hp;
    const char* frame;  // "" none
  };
  // The cases fit 9 - hp / 10, with the division truncating toward zero. 95 gives 0 and 9 gives 9;
  // 100 would give -1 and is held at 0. 0 and -9 both still give 9, the last frame, and -10 gives
  // 10, for which no gauge is drawn.
  const Case kCases[] = {{100, "0"}, {95, "0"}, {9, "9"}, {0, "9"}, {-9, "9"}, {-10, ""}};
  players(1);
  for (const Case& c : kCases) {
    g.write(player(0), Player::hit_points, c.hp);
    hud(0);
    const auto lines = images(pd::kImageHealth);
    if (*c.frame == 0) {
      EXPECT_TRUE(lines.empty()) << c.hp;
    } else {
      ASSERT_EQ(lines.size(), 1u) << c.hp;
      EXPECT_EQ(field(lines[0], 2), c.frame) << c.hp;
    }
  }
}

// The frame is the slot number, but the place counts only occupied slots. Slot 0 is at 10 + 5 =
// 15, and slot 2 comes right after it at 15 + 26 = 41, since the empty slot 1 takes no room.
TEST_F(HudTest, SinglePlayerPortraitsOfTheOccupiedSlots) {
  tftest::DataImageWriter(g).put(pd::sp_portrait_x, 5.0f);
  players(1);
  roster_slots[0].set(g, 1);
  roster_slots[2].set(g, 1);
  g.write(player(0), Player::character, int16_t{2});
  hud(0);
  EXPECT_EQ(images(pd::kImagePortraits),
            (std::vector<std::string>{"image 502 0 15 20 1 1 0", "image 502 2 41 20 1 1 0"}));
  std::vector<uint32_t> env;
  // The order of the colour commands tells which portrait was dimmed. Slot 0 gets alpha 0x64,
  // while slot 2, matching character 2, gets full alpha.
  for (const Cmd& c : drawing.list())
    if (c.op() == gbi::Op::set_env_color) env.push_back(c.w1);
  // The foe meter's white, then the portraits dimmed but the own, then white again.
  EXPECT_EQ(env, (std::vector<uint32_t>{0xFFFFFFFF, 0xFFFFFF64, 0xFFFFFFFF, 0xFFFFFFFF}));
}

TEST_F(HudTest, TheShownScoreCountsUpToTheScore) {
  players(1);
  g.write(player(0), Player::shown_score, 10u);
  g.write(player(0), Player::score, 25u);
  // One draw closes the whole gap from 10 to 25. The score is the last number drawn, which is why
  // the last line is read. The second draw shows that the count stops at the score.
  hud(0);
  EXPECT_EQ(g.read(player(0), Player::shown_score), 25u);
  const auto n = calls_named("number");
  EXPECT_EQ(field(n.back(), 1), "25");
  EXPECT_EQ(field(n.back(), 6), "1") << "right-aligned";
  hud(0);
  EXPECT_EQ(g.read(player(0), Player::shown_score), 25u);
}

TEST_F(HudTest, FourPlayersAtLowResolutionTakeTheirMargins) {
  players(4);
  std::vector<float> gauge_y(4), indicator_x(4);
  for (uint32_t i = 0; i < 4; i++) {
    hud(i);
    // The view's own y is taken off so that the upper and lower views can be compared. The
    // indicator's x is already relative to its view.
    gauge_y[i] = std::stof(field(images(pd::kImageHealth)[0], 4)) - g.read(view(i), View::vp_y);
    indicator_x[i] = g.read(player(i) + Player::indicator, game::screen::PlayerIndicator::x);
  }
  // Views 0 and 2 share the left column: the upper one has its gauge 26 lower within the view.
  // Views 0 and 1 share the top row: the right one has its indicator 20 further left, at 58
  // against 150 - 72 = 78.
  EXPECT_EQ(gauge_y[0] - gauge_y[2], 26.0f);
  EXPECT_EQ(indicator_x[0] - indicator_x[1], 20.0f);
  EXPECT_EQ(indicator_x[0], 150.0f - 72.0f);

  video::video_mode_index.set(g, 1);
  for (uint32_t i = 0; i < 4; i++) {
    hud(i);
    gauge_y[i] = std::stof(field(images(pd::kImageHealth)[0], 4)) - g.read(view(i), View::vp_y);
    indicator_x[i] = g.read(player(i) + Player::indicator, game::screen::PlayerIndicator::x);
  }
  EXPECT_EQ(gauge_y[0], gauge_y[2]) << "high resolution: no margins";
  EXPECT_EQ(indicator_x[0], indicator_x[1]);
}

TEST_F(HudTest, SlidOutDrawsOnlyOverlayMarkersAndMeters) {
  players(1);
  const uint32_t p = player(0);
  g.write(p + Player::view_overlay, ViewOverlay::phase, 1);
  g.write(p + Player::view_overlay, ViewOverlay::owner, p);
  g.write(p + Player::aim_marker, AimMarker::state, kAimAcquiring);
  g.write(p + Player::aim_marker, AimMarker::first_image, 700);
  // An image of -1 turns the second marker off, so only 700 is expected.
  g.write(p + Player::aim_marker, AimMarker::second_image, -1);
  game::world::frame_words::target_meter_shown.set(g, 1);
  game::screen::hud_slide_state.set(g, game::screen::kHudHidden);
  hud(0);
  std::vector<std::string> ids;
  // Keeps the id for the two image calls and just the name for the others. The list is compared in
  // drawing order: overlay, aim marker, foe meter case, foe meter fill, target meter. Numbers and
  // the indicator are watched as well, so either of them appearing would fail the test.
  for (const std::string& l : calls({"image", "scaled", "number", "target_meter_draw", "player_indicator_draw"}))
    ids.push_back(field(l, 0) + (field(l, 0) == "image" || field(l, 0) == "scaled" ? " " + field(l, 1) : ""));
  EXPECT_EQ(ids, (std::vector<std::string>{"image 2000", "image 700", "image 950", "scaled 950", "target_meter_draw"}));
}

TEST_F(HudTest, TheProtectionOverlayBlinksEveryFourFrames) {
  players(1);
  // A timer of NaN still shows the overlay, while exactly 0 below hides it. This pins how the
  // timer is compared: a plain "greater than 0" would be false for NaN.
  g.write(player(0), Player::protection_timer, std::numeric_limits<float>::quiet_NaN());
  for (uint32_t frame : {0u, 3u, 4u, 7u, 8u}) {
    game::kernel::words::mode_frame_count.set(g, frame);
    hud(0);
    ASSERT_EQ(images(pd::kImageProtection).size(), 1u);
    // Bit 2 of the frame count picks the image frame: counts 0 to 3 give 0, 4 to 7 give 1, and 8
    // starts again at 0.
    EXPECT_EQ(field(images(pd::kImageProtection)[0], 2), (frame & 7) >= 4 ? "1" : "0") << frame;
  }
  g.write(player(0), Player::protection_timer, 0.0f);
  hud(0);
  EXPECT_TRUE(images(pd::kImageProtection).empty());
}

TEST_F(HudTest, AmmunitionIcon205TakesItsFrameFromTheHeldItemInMultiPlayer) {
  g.write(kWeapon, WeaponRecord::ammo_index, int16_t{2});
  // Icon entries are 2 bytes wide, so ammo_index 2 reads the one at + 4.
  g.write_s16(pd::kAmmoIcons + 4, 205);
  players(2);
  for (uint32_t i : {0u, 1u}) {
    g.write(player(i), Player::weapon_in_hand, int16_t{1});
    g.write_u32(player(i) + Player::held + pd::kHeldItemWord, 6);
  }
  hud(0);
  // The frame is one more than the held item's word, 6 + 1 = 7.
  EXPECT_EQ(field(images(205).at(0), 2), "7");
  // Only the flag changes; the held item stays at 6. The frame of 0 therefore comes from
  // single-player rules and not from a missing item.
  g.write_u8(multi_player.addr, 0);
  hud(0);
  EXPECT_EQ(field(images(205).at(0), 2), "0");
}

TEST_F(HudTest, PlayEndedLeavesTheMultiPlayerIndicatorAlone) {
  players(2);
  const uint32_t ind = player(0) + Player::indicator;
  // A HUD draw normally places the indicator itself, so an odd value like 1.5 survives only if the
  // draw leaves it alone.
  g.write(ind, game::screen::PlayerIndicator::x, 1.5f);
  g.write(game::kernel::GameState::base, game::kernel::GameState::play_ended, 1);
  hud(0);
  EXPECT_EQ(g.read(ind, game::screen::PlayerIndicator::x), 1.5f);
  EXPECT_TRUE(calls_named("player_indicator_draw").empty());
}

TEST_F(HudTest, TheHudOfAViewIsItsPlayers) {
  players(2);
  // Only a view is handed over, so the player has to be found from it. Exactly one indicator line,
  // with player 1's record, shows that player 0 was passed over.
  call_guest(g, sym::players_draw_hud, PlayerManager::base, view(1));
  EXPECT_EQ(calls_named("view_emit_projection"), std::vector<std::string>{"view_emit_projection " + hex(view(1))});
  EXPECT_EQ(
      calls_named("player_indicator_draw"),
      std::vector<std::string>{"player_indicator_draw " + hex(player(1) + Player::indicator) + " " + hex(view(1))});
}

TEST_F(HudTest, AmmoIconChoice) {
  g.write_s16(pd::kAmmoIcons, 300);
  g.write_s16(pd::kAmmoIcons + 6, 303);
  players(1);
  struct Case {
    int16_t slot, ammo_index;
    int32_t icon;
  };
  // Slot 3 goes through the weapon's ammo_index: 3 reads the entry at + 6, and -1 means no icon.
  // Slot 0 takes entry 0 even with an index of -1. Slots -1 and 9 lie outside the nine weapons and
  // give -1, although the index itself would be good.
  const Case kCases[] = {{3, 3, 303}, {3, -1, -1}, {0, -1, 300}, {-1, 3, -1}, {9, 3, -1}};
  for (const Case& c : kCases) {
    g.write(player(0), Player::weapon_in_hand, c.slot);
    g.write(kWeapon, WeaponRecord::ammo_index, c.ammo_index);
    EXPECT_EQ(call_guest<int32_t>(g, sym::player_ammo_icon, player(0)), c.icon) << c.slot << " " << c.ammo_index;
  }
}

// --- markers, meters, clock ---

TEST_F(HudTest, TheViewOverlayCoversTheView) {
  tftest::DataImageWriter(g).put(pd::overlay_stretch, 0.5f);
  players(1);
  const uint32_t p = player(0), ov = p + Player::view_overlay;
  g.write(ov, ViewOverlay::owner, p);
  g.write(ov, ViewOverlay::offset_x, 3.0f);
  auto draw = [&] {
    log.clear();
    call_guest(g, sym::player_view_overlay_draw, ov, view(0));
    return images(pd::kImageOverlay);
  };
  EXPECT_TRUE(draw().empty()) << "phase 0";
  g.write(ov, ViewOverlay::phase, 2);
  // The scale is view size over frame size plus the stretch: 150 / 64 + 0.5 = 2.84375 across and
  // 100 / 32 + 0.5 = 3.625 down. The place is the view's corner with the offset added, 10 + 3 =
  // 13.
  EXPECT_EQ(draw(), std::vector<std::string>{"image 2000 0 13 20 " + num(150.0f / 64 + 0.5f) + " " +
                                             num(100.0f / 32 + 0.5f) + " 0"});
  // The frame size is the divisor of the scale, so with a size of 0 nothing may be drawn.
  frame_h = 0;
  EXPECT_TRUE(draw().empty()) << "frame size 0";
  frame_h = 32;
  g.write(p, Player::control, int16_t{2});
  EXPECT_TRUE(draw().empty()) << "control 2";
}

TEST_F(HudTest, AimMarkerPlaces) {
  tftest::DataImageWriter d(g);
  d.put(pd::kFirstAim.scale, 2.0f), d.put(pd::kFirstAim.fraction, 0.5f), d.put(pd::kFirstAim.lowest, -10.0f);
  players(1);
  const uint32_t p = player(0), m = p + Player::aim_marker;
  g.write(m, AimMarker::state, kAimLocked);
  g.write(m, AimMarker::second_image, -1);
  // Planes are four floats, 16 bytes, each, and this is the one at index 5. Only its z factor and
  // its distance are set, so whether a point passes depends on its z alone, with 50 as the limit.
  const uint32_t plane = view(0) + View::frustum_planes + 5 * 16;
  g.write_f32(plane + 8, 1.0f);  // in front: z <= 50
  g.write_f32(plane + 12, 50.0f);
  struct Case {
    const char* name;
    int32_t id;
    uint8_t option;
    float z, px;
    const char* want;  // "" none
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Image 730 ignores the projected point and its depth: at half the view it stands at 10 + 75 =
  // 85 and 20 + 50 = 70, and only with the option on. Other images use the projected point. On the
  // right they may reach 320 + 64 = 384 inclusive, so 384.5 is dropped, and on the left -11 lies
  // below the limit of -10.
  const Case kCases[] = {
      {"730 without the option", 730, 0, 0, 100, ""},
      {"730 at the fixed fraction", 730, 1, 999, 100, "image 730 0 85 70 2 2 1"},
      {"in front", 700, 0, 10, 100, "image 700 0 100 50 2 2 1"},
      {"behind", 700, 0, 60, 100, ""},
      {"NaN fails the plane test", 700, 0, nan, 100, ""},
      {"exactly 64 beyond the right edge", 700, 0, 10, 384, "image 700 0 384 50 2 2 1"},
      {"further", 700, 0, 10, 384.5f, ""},
      {"below the lowest", 700, 0, 10, -11, ""},
  };
  for (const Case& c : kCases) {
    g.write(m, AimMarker::first_image, c.id);
    g.write(m, AimMarker::first_position[2], c.z);
    pd::fixed_aim_option.set(g, c.option);
    project_x = c.px;
    log.clear();
    call_guest(g, sym::player_aim_markers_draw, p, view(0));
    EXPECT_EQ(images(c.id), *c.want ? std::vector<std::string>{c.want} : std::vector<std::string>{}) << c.name;
  }
  // Restores a marker that would be drawn, in front and on screen, so that the empty log can only
  // come from state 14.
  g.write(m, AimMarker::first_image, 700);
  g.write(m, AimMarker::first_position[2], 0.0f);
  project_x = 100;
  g.write(p, Player::state, int16_t{14});
  log.clear();
  call_guest(g, sym::player_aim_markers_draw, p, view(0));
  EXPECT_TRUE(calls_named("image").empty()) << "hidden in first person";
}

TEST_F(HudTest, WorldMarkerDrawsOneImageMovedByItsOffset) {
  tftest::DataImageWriter(g).put(pd::marker_lowest, 0.0f);
  players(1);
  // With the plane's other terms zero, a distance of 1 puts any point in front.
  g.write_f32(view(0) + View::frustum_planes + 5 * 16 + 12, 1.0f);
  const uint32_t point = kObjectMisc + 0x300;
  call_guest(g, sym::world_marker_draw, view(0), point, 600, 3.7f, 4.0f, 2.0f);
  // The frame 3.7 is cut to 3. The offset of 4 is scaled by 2 and taken off both coordinates, so
  // the projected (100, 50) becomes (92, 42).
  EXPECT_EQ(calls_named("image"), std::vector<std::string>{"image 600 3 92 42 2 2 1"});
  EXPECT_TRUE(calls_named("draw2d_image_mode").empty());
}

TEST_F(HudTest, FoeMeterSlidesAndLapses) {
  tftest::DataImageWriter d(g);
  d.put(pd::foe_shown_x, 100.0f), d.put(pd::foe_hidden_x, 300.0f), d.put(pd::foe_y, 10.0f);
  d.put(pd::foe_approach, 0.5f);
  // With a step of 1 and an approach of 0.5, one update covers half the way: from 200 to 150
  // toward the shown place, or to 250 toward the hidden one.
  g.write_f32(game::kernel::kFrameStep, 1.0f);
  players(1);
  const uint32_t m = player(0) + Player::foe_meter;
  struct Case {
    const char* name;
    int32_t kind;
    float time;
    int32_t paused;
    float x;  // after one update from 200
    int32_t kind_after;
  };
  // A meter that lapses still moves toward the shown place in that same update, so x is 150
  // although its kind is already 0. Pausing stops the lapse but not the slide.
  const Case kCases[] = {
      {"kind 3 to the shown place", 3, 5, 0, 150, 3},
      {"kind 0 to the hidden place", 0, 5, 0, 250, 0},
      {"time 0 with kind 2 lapses", 2, 0, 0, 150, 0},
      {"paused: kept, and still sliding", 2, 0, 1, 150, 2},
  };
  for (const Case& c : kCases) {
    g.write(m, FoeMeter::kind, c.kind);
    g.write(m, FoeMeter::time, c.time);
    g.write(m, FoeMeter::x, 200.0f);
    g.write(game::kernel::GameState::base, game::kernel::GameState::paused, c.paused);
    call_guest(g, sym::player_foe_meter_update, guest::unread, m);
    EXPECT_EQ(g.read(m, FoeMeter::x), c.x) << c.name;
    EXPECT_EQ(g.read(m, FoeMeter::kind), c.kind_after) << c.name;
    EXPECT_EQ(g.read(m, FoeMeter::target_y), 10.0f) << c.name;
  }
}

TEST_F(HudTest, FoeMeterMarkerByKind) {
  tftest::DataImageWriter d(g);
  d.put(pd::foe_marker1_x, 1.0f), d.put(pd::foe_marker2_x, 2.0f);
  players(1);
  const uint32_t m = player(0) + Player::foe_meter;
  g.write(m, FoeMeter::x, 40.0f), g.write(m, FoeMeter::y, 7.0f), g.write(m, FoeMeter::fraction, 0.25f);
  // The case and its fill are drawn for all four kinds; kinds 1 and 2 add a marker. Kind 1 uses
  // frame 0 at 40 + 1, kind 2 frame 1 at 40 + 2. The fill is frame 1 of the same image, drawn with
  // the fraction.
  for (int32_t kind : {0, 1, 2, 3}) {
    g.write(m, FoeMeter::kind, kind);
    log.clear();
    call_guest(g, sym::player_foe_meter_draw, player(0), view(0));
    std::vector<std::string> want = {"image 950 0 40 7 1 1 0"};
    if (kind == 1) want.push_back("image 951 0 41 7 1 1 0");
    if (kind == 2) want.push_back("image 951 1 42 7 1 1 0");
    EXPECT_EQ(calls_named("image"), want) << kind;
    EXPECT_EQ(calls_named("scaled"), std::vector<std::string>{"scaled 950 1 40 7 0.25 0"}) << kind;
  }
}

TEST_F(HudTest, MatchClock) {
  tftest::DataImageWriter d(g);
  d.put(pd::clock_seconds, 1.0f), d.put(pd::clock_minutes, 1.0f / 60.0f), d.put(pd::clock_per_minute, 60.0f);
  d.put(pd::clock_centre, 0.5f);
  players(1);
  struct Case {
    float t;
    std::vector<std::string> numbers;
    bool separator;
  };
  // 68.5 seconds split into 1 minute and 8 seconds, both cut down to whole numbers. The minutes
  // are right-aligned at the screen centre, 160, and the seconds start 2 further on. A time of 0
  // or less draws nothing.
  const Case kCases[] = {
      {0.0f, {}, false},
      {-3.0f, {}, false},
      {5.0f, {"number 0 160 120 1 1 1 1 0", "number 5 162 120 1 1 0 1 2"}, false},
      {68.5f, {"number 1 160 120 1 1 1 1 0", "number 8 162 120 1 1 0 1 2"}, true},
      {67.0f, {"number 1 160 120 1 1 1 1 0", "number 7 162 120 1 1 0 1 2"}, false},
  };
  for (const Case& c : kCases) {
    g.write(game::kernel::GameState::base, game::kernel::GameState::time_left, c.t);
    log.clear();
    call_guest(g, sym::player_mode13_overlay, guest::unread, view(0));
    EXPECT_EQ(calls_named("number"), c.numbers) << c.t;
    EXPECT_EQ(calls_named("text_print").size(), c.separator ? 1u : 0u) << c.t;
  }
  // The time left is still 67 from the last case, so the clock can vanish only because of the
  // mode.
  g.write(game::kernel::GameState::base, game::kernel::GameState::mode, 12);
  log.clear();
  call_guest(g, sym::player_mode13_overlay, guest::unread, view(0));
  EXPECT_TRUE(calls_named("number").empty()) << "only in play";
}

}  // namespace
