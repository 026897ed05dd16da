// The players in the Views: bodies from outside, the first-person item, the
// matrix refresh with the first-person shadow, and the body's draw callback.
#include <gtest/gtest.h>

#include "game/actor/sym.h"
#include "game/guest/call.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/player/options_entry.h"
#include "game/records/player/player.h"
#include "game/records/player/player_data.h"
#include "game/records/player/player_draw_data.h"
#include "game/records/player/player_manager.h"
#include "game/records/player/weapon_table.h"
#include "game/records/render/records.h"
#include "game/render/sym.h"
#include "game/screen/sym.h"
#include "game/screen/view.h"
#include "tests/player/support/draw_fixture.h"

namespace {

using namespace playertest;
using namespace game::player;
using game::actor::Actor;
using game::actor::DrawRecord;
using game::screen::View;
using gbi::Cmd;
using game::guest::call_guest;
namespace pd = game::player::player_draw_data;

// The guest addresses used here are picked by hand and nothing reserves them. The three bone
// matrices take 3 x 64 = 0xC0 bytes from here and so end well below kWeapon.
constexpr uint32_t kBones = 0x80498000;   // the body's bone matrices
constexpr uint32_t kWeapon = 0x80499000;  // the weapon record of slot 3
// SetUp lets res_get answer this address and puts 0x80499140 in its first word, and block_entry
// answers 0x80499180. Both lie between here and kRec, so a new record has to keep clear of them.
constexpr uint32_t kModelRes = 0x80499100;
constexpr uint32_t kRec = 0x80499200;  // a DrawRecord
constexpr uint32_t kSpeaker = 0x80499300;

// The draw routines run for real through call_guest, while the routines listed in SetUp are
// replaced by recorders. A test therefore checks the order and the arguments of the recorded calls
// in the log, and the display list kept by the draw bench. The usual path is players(n), a few
// field writes that make the case, one call, then the comparison.
class PlayerDrawTest : public PlayerTest {
 protected:
  ObjectBench objects{*this};
  DrawBench drawing{*this};
  void SetUp() override {
    // The base fixture comes first because both benches work through the reference to it that they
    // were built with.
    PlayerTest::SetUp();
    objects.set_up();
    drawing.set_up();
    // The number is how many argument words a log line carries: actor_draw 2 gives the name, an
    // actor and a View, and frame_render_reset 0 gives the bare name. The expected strings below
    // depend on these counts.
    record(sym::actor_draw, "actor_draw", 2);
    record(sym::frame_render_reset, "frame_render_reset", 0);
    record(sym::scene_render, "scene_render", 2);
    record(sym::render_modes_invalidate, "render_modes_invalidate", 0);
    record(sym::screen_fill_rect, "screen_fill_rect", 5);
    record(sym::actor_matrix_update, "actor_matrix_update", 2);
    record(sym::block_entry, "block_entry", 2);
    record(sym::actor_draw_shadow, "actor_draw_shadow");
    record(sym::actor_draw_shadow_if_floored, "actor_draw_shadow_if_floored");
    record(sym::res_get, "res_get");
    // A non-zero answer lets a matrix refresh go ahead; a test puts 0 here to stop it. The answer
    // of block_entry comes back as the second word of the actor_matrix_update lines.
    result["res_get"] = kModelRes;
    result["block_entry"] = 0x80499180;
    g.write_u32(kModelRes, 0x80499140);
    g.write_u32(game::player::WeaponTable::entry(3), kWeapon);
    // The edges are fractions of the viewport and may lie outside 0 to 1: top 1 and bottom 2
    // describe a strip one viewport height tall directly below the View's own area.
    g.write(kWeapon, WeaponRecord::screen_left, uint16_t{0});
    g.write(kWeapon, WeaponRecord::screen_top, uint16_t{1});
    g.write(kWeapon, WeaponRecord::screen_right, uint16_t{1});
    g.write(kWeapon, WeaponRecord::screen_bottom, uint16_t{2});
    // Byte 4 of a 12-byte character row picks the hand bone. The remainder by 3 keeps it within
    // the three matrices at kBones: character 0 takes bone 0 and character 1 takes bone 1.
    for (uint32_t c = 0; c < 20; c++) g.write_u8(kCharacterTable + 12 * c + 4, static_cast<uint8_t>(c % 3));
    // Bone b: the identity moved to x = b + 1.
    const uint32_t tmp = kObjectMisc + 0x200;
    for (uint32_t b = 0; b < 3; b++) {
      // Elements 0, 5, 10 and 15 are the diagonal of a 4 x 4 matrix. Byte offset 48 is element 12,
      // the x translation that the tests read back from world_matrix[12].
      for (uint32_t i = 0; i < 16; i++) g.write_f32(tmp + 4 * i, i % 5 == 0 ? 1.0f : 0.0f);
      g.write_f32(tmp + 48, static_cast<float>(b + 1));
      // The bones are stored in fixed point, so the float matrix is built in a scratch area and
      // converted by the game's own routine. The scratch area is filled anew for the next bone.
      call_guest(g, sym::mtx_to_fixed, tmp, kBones + 64 * b);
    }
  }
  // n players in play, each with its View, the weapon of slot 3 and its actors' models known.
  void players(uint32_t n) {
    // Slots 0 to n - 1 are all in play, so player i and view(i) belong together in the tests.
    std::vector<uint32_t> slots;
    for (uint32_t i = 0; i < n; i++) slots.push_back(i);
    build_manager(n, slots);
    for (uint32_t i = 0; i < n; i++) {
      const uint32_t p = player(i);
      // Slot 3 is the weapon whose table entry SetUp filled. The character is the player's index,
      // which gives two players different hand bones and makes a mixed-up pose visible.
      g.write(p, Player::weapon_in_hand, int16_t{3});
      g.write(p, Player::character, static_cast<int16_t>(i));
      for (uint32_t a : {Player::body, Player::held, Player::held_copy}) {
        // The matrix refresh skips an actor without this flag, so all three actors of a player get
        // it; ARefreshWaitsForTheModelAndTheFlag takes it away again.
        g.write(p + a, Actor::flags, game::actor::kActorModelKnown);
        // The owner leads from an actor's controller back to its player, for routines that are
        // handed an actor and no player.
        g.write(p + a + Actor::controller, game::actor::ActorStateController::owner, p);
      }
      // Offset, width and height all differ, so swapping x with y or width with height changes the
      // expected rectangle.
      g.write(view(i), View::vp_x, 10.0f), g.write(view(i), View::vp_y, 20.0f);
      g.write(view(i), View::vp_width, 100.0f), g.write(view(i), View::vp_height, 50.0f);
    }
    // The flag follows the number of players, so players(1) tests single-player rules and
    // players(2) multi-player ones.
    g.write_u8(multi_player.addr, n > 1 ? 1 : 0);
    // Clearing comes last, so that calls made while the players were being built do not count in
    // the test.
    log.clear();
  }
  std::vector<std::string> drawn() const { return calls_named("actor_draw"); }
  std::string draw_line(uint32_t a, uint32_t v) const { return "actor_draw " + hex(a) + " " + hex(v); }
};

TEST_F(PlayerDrawTest, ThirdPersonDrawsTheOwnBodyAndHeldItem) {
  players(1);
  const uint32_t p = player(0);
  // With bone matrices present the held item is placed at the hand bone. Without them it keeps the
  // matrix it had, as the multi-player test shows.
  g.write(p + Player::body, Actor::node_matrices, kBones);
  g.write(view(0), View::person_mode, 1);
  call_guest(g, sym::players_draw_in_view, PlayerManager::base, view(0));
  // The order matters as much as the calls: the render state is reset before the first actor, the
  // body goes before the item, and the scene is rendered after both.
  EXPECT_EQ(calls({"frame_render_reset", "actor_draw", "scene_render"}),
            (std::vector<std::string>{"frame_render_reset", draw_line(p, view(0)), draw_line(p + Player::held, view(0)),
                                      "scene_render 00000000 00000001"}));
  // The last four commands carry 4 twice and 0xFFFC twice, which is -4 in 16 bits. The
  // first-person pass has 1 and 0xFFFF, that is -1, in the same places.
  const std::vector<Cmd> want = {gbi::pipe_sync(), {0xE3000A01, 0x00100000}, {0xD9FFFFFF, 0x00010000}, {0xDB040004, 4},
                                 {0xDB04000C, 4},  {0xDB040014, 0xFFFC},     {0xDB04001C, 0xFFFC}};
  EXPECT_EQ(drawing.list(), want);
  // The held item took the hand bone's pose (character 0: bone 0, x = 1).
  EXPECT_FLOAT_EQ(g.read(p + Player::held, Actor::world_matrix[12]), 1.0f);
  log.clear();
  // With the same View in third person, the first-person routine must add nothing, or the held
  // item would be drawn twice.
  call_guest(g, sym::players_draw_first_person, PlayerManager::base, view(0));
  EXPECT_TRUE(drawn().empty());
}

TEST_F(PlayerDrawTest, FirstPersonDrawsOnlyTheHeldItemAfterTheDepthClear) {
  players(1);
  const uint32_t p = player(0);
  g.write(p + Player::body, Actor::node_matrices, kBones);
  g.write(view(0), View::person_mode, 0);
  call_guest(g, sym::players_draw_in_view, PlayerManager::base, view(0));
  EXPECT_TRUE(drawn().empty());
  // Both the list and the log are emptied, so that what follows is the work of the first-person
  // routine alone.
  drawing.clear_list();
  log.clear();
  // The fill takes its edges as left, right, top, bottom, not in the order of the weapon record:
  // 0x0A, 0x6E, 0x46 and 0x78 are 10, 110, 70 and 120.
  call_guest(g, sym::players_draw_first_person, PlayerManager::base, view(0));
  // left 0 x 100 + 10, right 1 x 100 + 10, top 1 x 50 + 20, bottom 2 x 50 + 20.
  EXPECT_EQ(calls({"render_modes_invalidate", "screen_fill_rect", "frame_render_reset", "actor_draw", "scene_render"}),
            (std::vector<std::string>{
                "render_modes_invalidate", "screen_fill_rect 800C4760 0000000A 0000006E 00000046 00000078",
                "frame_render_reset", draw_line(p + Player::held, view(0)), "scene_render 00000000 00000001"}));
  const std::vector<Cmd> want = {{0xE3001201, 0x00002000}, {0xE3000C00, 0x00080000}, {0xD9FFFFFF, 0x00010000},
                                 {0xDB040004, 1},          {0xDB04000C, 1},          {0xDB040014, 0xFFFF},
                                 {0xDB04001C, 0xFFFF}};
  EXPECT_EQ(drawing.list(), want);
}

// One condition is enough to hide the item. Each row changes a single value from a player who
// holds weapon 3, has no effects and is in animation 0 and state 0.
TEST_F(PlayerDrawTest, NoFirstPersonItemWhenHidden) {
  struct Case {
    const char* name;
    int16_t slot;
    uint32_t effects;
    int32_t animation;
    int16_t state;
  };
  const Case kCases[] = {
      {"no weapon", -1, 0, 0, 0},
      {"transformed", 3, game::actor::kEffectTransform, 0, 0},
      {"animation 9600", 3, 0, 9600, 0},
      {"state 14", 3, 0, 0, 14},
  };
  for (const Case& c : kCases) {
    drawing.reset();
    players(1);
    const uint32_t p = player(0);
    // These writes follow players(), which would put weapon 3 back. All four fields are written in
    // each pass, so no case inherits a value from the one before.
    g.write(p, Player::weapon_in_hand, c.slot);
    g.write(p + Player::body, Actor::effects, c.effects);
    g.write(p, Player::animation, c.animation);
    g.write(p, Player::state, c.state);
    call_guest(g, sym::players_draw_first_person, PlayerManager::base, view(0));
    EXPECT_TRUE(drawn().empty()) << c.name;
    // The empty list shows that the whole pass is skipped, including the commands that come before
    // the item.
    EXPECT_TRUE(drawing.list().empty()) << c.name;
  }
}

// View 0 belongs to player 0, so the lines expected here are those of player 1. Its body is
// followed by held_copy, or by held when its control is 2.
TEST_F(PlayerDrawTest, InMultiPlayerOthersCarryTheCopyOrWithControl2TheHeldItem) {
  players(2);
  const uint32_t p1 = player(1);
  g.write(p1 + Player::body, Actor::node_matrices, kBones);  // character 1: bone 1, x = 2
  call_guest(g, sym::players_draw_in_view, PlayerManager::base, view(0));
  EXPECT_EQ(drawn(), (std::vector<std::string>{draw_line(p1, view(0)), draw_line(p1 + Player::held_copy, view(0))}));
  EXPECT_FLOAT_EQ(g.read(p1 + Player::held_copy, Actor::world_matrix[12]), 2.0f);

  log.clear();
  g.write(p1, Player::control, int16_t{2});
  g.write(p1 + Player::body, Actor::node_matrices, 0u);
  // 9 is a value that none of the bones would give (they stand at 1, 2 and 3), so any pose copied
  // by mistake would show.
  g.write(p1 + Player::held, Actor::world_matrix[12], 9.0f);
  call_guest(g, sym::players_draw_in_view, PlayerManager::base, view(0));
  EXPECT_EQ(drawn(), (std::vector<std::string>{draw_line(p1, view(0)), draw_line(p1 + Player::held, view(0))}));
  EXPECT_FLOAT_EQ(g.read(p1 + Player::held, Actor::world_matrix[12]), 9.0f) << "no bones: the matrix stays";
}

// The View's own player has two actors refreshed, the held item first in first person and the body
// first otherwise. Another player has three, in an order that does not depend on the person mode.
TEST_F(PlayerDrawTest, RefreshOrderByViewAndPersonMode) {
  struct Case {
    const char* name;
    int32_t mode;
    std::vector<uint32_t> own;  // actor offsets refreshed for the View's own player
  };
  const Case kCases[] = {
      {"first person", 0, {Player::held, Player::body}},
      {"third person", 1, {Player::body, Player::held}},
      {"neither", 2, {Player::body, Player::held}},
  };
  for (const Case& c : kCases) {
    drawing.reset();
    players(2);
    g.write(view(0), View::person_mode, c.mode);
    call_guest(g, sym::players_draw_extra_actors, PlayerManager::base, view(0));
    std::vector<std::string> want;
    for (uint32_t a : c.own) want.push_back("actor_matrix_update " + hex(player(0) + a) + " 80499180");
    // Player 1 follows player 0 in the list. As the whole list is compared, a refresh of player
    // 0's held_copy would fail the test too.
    for (uint32_t a : {Player::held, Player::body, Player::held_copy})
      want.push_back("actor_matrix_update " + hex(player(1) + a) + " 80499180");
    EXPECT_EQ(calls_named("actor_matrix_update"), want) << c.name;
    // The single shadow belongs to first person; the next shadow test shows that it is the held
    // item's.
    EXPECT_EQ(calls_named("actor_draw_shadow").size(), c.mode == 0 ? 1u : 0u) << c.name;
  }
}

TEST_F(PlayerDrawTest, ARefreshWaitsForTheModelAndTheFlag) {
  players(1);
  const uint32_t p = player(0);
  g.write(view(0), View::person_mode, 1);
  // The held item loses the flag while the body keeps it. One res_get and one release then follow,
  // so the flag is tested before the resource is asked for, and the resource is given back after
  // use.
  g.write(p + Player::held, Actor::flags, 0u);
  call_guest(g, sym::players_draw_extra_actors, PlayerManager::base, view(0));
  EXPECT_EQ(calls_named("res_get"),
            std::vector<std::string>{"res_get 00000000 00000000 00000008 00000000 00000000 00000001"});
  EXPECT_EQ(calls_named("res_release"), std::vector<std::string>{"res_release " + hex(kModelRes)});
  log.clear();
  // With no resource the body, which has the flag, is left out as well, and no matrix is updated
  // at all.
  result["res_get"] = 0;
  call_guest(g, sym::players_draw_extra_actors, PlayerManager::base, view(0));
  EXPECT_TRUE(calls_named("actor_matrix_update").empty());
}

// The shadow routine reads the actor and the style only; the offset under the
// View's eye that the refresh builds does not reach it.
TEST_F(PlayerDrawTest, TheFirstPersonShadowIsDrawnExceptForSomeCharacters) {
  struct Case {
    const char* name;
    int16_t character;
    uint32_t effects;
    bool shadow;
  };
  const Case kCases[] = {{"character 0", 0, 0, true},
                         {"character 11", 11, 0, false},
                         {"character 19", 19, 0, false},
                         {"resized", 0, game::actor::kEffectResize, false}};
  for (const Case& c : kCases) {
    drawing.reset();
    players(1);
    const uint32_t p = player(0), h = p + Player::held;
    // players() sets the character to the player's index, so the case's character has to be
    // written after it.
    g.write(p, Player::character, c.character);
    g.write(p + Player::body, Actor::effects, c.effects);
    g.write(view(0), View::person_mode, 0);
    call_guest(g, sym::players_draw_extra_actors, PlayerManager::base, view(0));
    std::vector<std::string> want;
    if (c.shadow) want.push_back("actor_draw_shadow " + hex(h) + " 00000001");
    EXPECT_EQ(calls_named("actor_draw_shadow"), want) << c.name;
  }
  // The refresh routine itself passes its flag on, and draws no shadow without it.
  log.clear();
  // Called directly with flag 0, the refresh still updates the matrix once.
  call_guest(g, sym::player_actor_matrix_refresh, player(0) + Player::held, 0u);
  EXPECT_TRUE(calls_named("actor_draw_shadow").empty());
  EXPECT_EQ(calls_named("actor_matrix_update").size(), 1u);
}

TEST_F(PlayerDrawTest, TheBodyCallbackSetsTheVariantTintsAndPicksTheSpeakerDraw) {
  players(1);
  const uint32_t p = player(0), a = p + Player::body, c = a + Actor::controller;
  // The variant goes out through the pointer in a2. The 5 written here comes back twice below: as
  // bit 5 of part_mask, and as the ninth word of the model draw.
  fake(sym::actor_model_variant, [](guest::Guest& tg) { tg.write_s32(tg.a2(), 5); });
  // -1 is not a mode expected here, so it would reveal that no model draw took place.
  int32_t tint_during = -1;
  std::string drew;
  auto model_fake = [&](const char* name, int words) {
    return [&, name, words](guest::Guest& tg) {
      tint_during = guest::global(::game::render::ModelTint::base, ::game::render::ModelTint::mode).get(tg);
      drew = name;
      for (int k = 0; k < words; k++) drew += " " + hex(k < 4 ? tg.gpr(reg::a0 + k) : tg.stack_arg(k));
    };
  };
  fake(sym::model_draw_mtx, model_fake("model_draw_mtx", 11));
  fake(sym::model_draw_mtx_colours, model_fake("model_draw_mtx_colours", 12));
  g.write(kRec, DrawRecord::draw, 1u);
  g.write(kRec, DrawRecord::shadow, 1u);
  g.write(kRec, DrawRecord::model, 0x80499500u);
  g.write(a, Actor::node_matrices, kBones);
  g.write(a, Actor::flags, game::actor::kActorLit | game::actor::kActorModelKnown);
  g.write(c, game::actor::ActorStateController::draw_param, uint8_t{0x21});
  // The tint reaches the renderer as floats: the byte 10 becomes 10.0, and the alpha comes from
  // the data image.
  g.write(p, Player::tint_on, 1u);
  g.write(p, Player::tint_rgb[0], uint8_t{10});
  tftest::DataImageWriter(g).put(pd::tint_alpha, 0.5f);
  call_guest(g, sym::player_body_draw, a, c, kRec);
  EXPECT_EQ(g.read(c, game::actor::ActorStateController::part_mask), 1u << 5);
  // The mode is 3 while the model is drawn and 0 afterwards, so the tint does not carry over to
  // the next model. The colour and alpha values stay behind.
  EXPECT_EQ(tint_during, 3);
  EXPECT_EQ(guest::global(::game::render::ModelTint::base, ::game::render::ModelTint::mode).get(g), 0);
  EXPECT_EQ(g.read(::game::render::ModelTint::base, ::game::render::ModelTint::r), 10.0f);
  EXPECT_EQ(g.read(::game::render::ModelTint::base, ::game::render::ModelTint::alpha), 0.5f);
  EXPECT_EQ(drew, "model_draw_mtx 00000000 00000001 80499500 " + hex(kBones) + " 00000001 " +
                      hex(a + Actor::light_even) + " 20000000 00000000 00000005 00000021 00000000");
  EXPECT_EQ(calls_named("actor_draw_shadow_if_floored").size(), 1u);

  // A speaker selects the draw with colours, which takes it as an additional third word, 12 words
  // instead of 11. The remaining words are the same as before.
  g.write(a, Actor::speaker, kSpeaker);
  g.write(p, Player::character, int16_t{11});
  log.clear();
  call_guest(g, sym::player_body_draw, a, c, kRec);
  EXPECT_EQ(drew, "model_draw_mtx_colours 00000000 00000001 " + hex(kSpeaker) + " 80499500 " + hex(kBones) +
                      " 00000001 " + hex(a + Actor::light_even) + " 20000000 00000000 00000005 00000021 00000000");
  EXPECT_TRUE(calls_named("actor_draw_shadow_if_floored").empty()) << "character 11 casts no shadow";
}

}  // namespace
