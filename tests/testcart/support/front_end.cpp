/*
 * Drives the game's menus by pad presses and checks the outcome by reading the game's own records
 * from guest memory. The menu helpers start from the head of a menu list, whose descriptor tells
 * which menu is up; the cursor or the character picker is then moved press by press until the
 * wanted value is read back. The player helpers build on one another: a death is forced, the
 * respawn is awaited, and the two repeat until the last life is gone.
 */
#include "tests/testcart/support/front_end.h"

#include "game/frontend/front_screens.h"
#include "game/records/actor/actor.h"
#include "game/records/frontend/menu.h"
#include "game/records/game_state.h"
#include "game/records/player/player.h"
#include "game/records/screen/view.h"
#include "game/records/world/world.h"
#include "tools/testcart/level.h"
#include "tools/testcart/menus.h"

namespace cartest {

namespace {

using namespace game::frontend;
using game::player::Player;
namespace lv = testcart::level;

constexpr int16_t kStateStand = 2, kStateOutOfPlay = 15;

}  // namespace

uint32_t FrontEndTest::newest(uint32_t manager) const { return g.read(manager, MenuManager::head); }
uint32_t FrontEndTest::top() const { return newest(kRootMenuManager); }

int16_t FrontEndTest::selected(uint32_t manager) const {
  // An empty list has a zero head; -1 then stands for no selection, so no record is read at
  // address 0.
  const uint32_t m = newest(manager);
  return m ? g.read(m, MenuInstance::selected) : -1;
}
int16_t FrontEndTest::selected() const { return selected(kRootMenuManager); }

uint32_t FrontEndTest::view_menus() const { return g.read(player(), Player::view) + game::screen::View::menus; }

bool FrontEndTest::view_menu_active(uint32_t descriptor) const {
  const uint32_t m = newest(view_menus());
  return m && g.read(m, MenuInstance::descriptor) == descriptor && g.read(m, MenuInstance::state) == kActive &&
         g.read(game::kernel::GameState::base, game::kernel::GameState::fade_state) == 0;
}

void FrontEndTest::open(uint32_t descriptor) {
  ASSERT_TRUE(run_until([&] { return menu_active(descriptor); }, 120)) << std::hex << descriptor;
}

// The bound of 16 presses ends the loop when the item cannot be reached, and the check after it
// then fails.
void FrontEndTest::select_item(int16_t item, uint16_t direction) {
  for (int i = 0; i < 16 && selected() != item && !HasFatalFailure(); i++) press(direction);
  ASSERT_EQ(selected(), item);
}

void FrontEndTest::type(const std::string& text) {
  const uint32_t entry = TextEntryState::base;
  auto turn_to = [&](char want) {
    const uint32_t charset = entry + TextEntryState::charset;
    int32_t at = 0;
    while (at < kCharsetSize && g.u8(charset + static_cast<uint32_t>(at)) != static_cast<uint8_t>(want)) at++;
    ASSERT_LT(at, kCharsetSize) << want;
    for (int i = 0; i < kCharsetSize && g.read(entry, TextEntryState::picker) != at; i++) {
      const int32_t now = g.read(entry, TextEntryState::picker);
      // Takes the shorter way round the ring. Were there 40 characters, going from 38 to 1 would
      // give (1 - 38 + 40) % 40 = 3, at most 20, so right; from 1 to 38 gives 37, so left.
      press((at - now + kCharsetSize) % kCharsetSize <= kCharsetSize / 2 ? kPadRight : kPadLeft);
    }
    ASSERT_EQ(g.read(entry, TextEntryState::picker), at);
    press(kPadA);
  };
  // An assertion inside the lambda leaves only the lambda, so each call is checked here; typing
  // would otherwise go on after a failed character.
  for (char ch : text) ASSERT_NO_FATAL_FAILURE(turn_to(ch));
  ASSERT_NO_FATAL_FAILURE(turn_to(static_cast<char>(kCharDone)));
}

std::string FrontEndTest::typed() const { return text_at(TextEntryState::base + TextEntryState::text); }

std::string FrontEndTest::text_at(uint32_t at) const {
  std::string s;
  for (uint32_t i = 0; i < 64 && g.u8(at + i) != 0; i++) s += static_cast<char>(g.u8(at + i));
  return s;
}

int16_t FrontEndTest::lives() const { return g.read(player(), Player::lives); }
int16_t FrontEndTest::hit_points() const { return g.read(player(), Player::hit_points); }
int16_t FrontEndTest::state() const { return g.read(player(), Player::state); }

void FrontEndTest::die() {
  g.write(player(), Player::hit_points, int16_t{0});
  run(2);
}

void FrontEndTest::expect_respawned_at_the_start() {
  ASSERT_TRUE(run_until(
      [&] {
        return mode() == game::kernel::kModePlay &&
               g.read(game::world::World::base, game::world::World::transition_state) == 0;
      },
      240));
  EXPECT_EQ(state(), kStateStand);
  EXPECT_EQ(hit_points(), 100);
  EXPECT_NEAR(g.read(player(), game::actor::Actor::position[0]), lv::kPlayerStart[0], 1.0f);
  // The start is an (x, z) pair, so its element 1 belongs to position 2.
  EXPECT_NEAR(g.read(player(), game::actor::Actor::position[2]), lv::kPlayerStart[1], 1.0f);
}

void FrontEndTest::lose_every_life() {
  // Stops at one life because the last death brings no respawn to wait for: from 3 lives, two
  // deaths respawn and the third leads to the menu.
  while (lives() > 1 && !HasFatalFailure()) {
    die();
    ASSERT_NO_FATAL_FAILURE(expect_respawned_at_the_start());
  }
  die();
  EXPECT_EQ(lives(), 0);
  EXPECT_EQ(state(), kStateOutOfPlay);
  ASSERT_TRUE(run_until([&] { return view_menu_active(testcart::menus::kGameOver); }, 120));
}

}  // namespace cartest
