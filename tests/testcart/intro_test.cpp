// The intro's cut-scene modes in the whole game: after the title's time a
// boot passes through them, in the order their handlers' successors give,
// to the main-menu mode.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "game/records/frontend/cutscene.h"
#include "game/records/game_state.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/world/world.h"
#include "tests/testcart/support/whole_game.h"
#include "tools/testcart/intro.h"
#include "tools/testcart/menus.h"

namespace {

using game::frontend::CutsceneSequence;
namespace tm = testcart::menus;

constexpr int32_t kModeSwitching = 16, kModeTitle = 3, kModeMenu = 10;

class IntroTest : public cartest::WholeGameTest {
 protected:
  uint32_t sequence() const { return game::frontend::words::current.get(g); }
};

TEST_F(IntroTest, AfterTheTitleABootPassesTheIntrosModesToTheMainMenu) {
  boot();
  std::vector<int32_t> modes;
  std::map<int32_t, uint32_t> frames;  // by mode: the frames it built
  ASSERT_TRUE(run_until(
      [&] {
        const int32_t m = mode();
        if (m != kModeSwitching && m >= 0 && (modes.empty() || modes.back() != m)) modes.push_back(m);
        frames[m] = std::max(frames[m], game::kernel::words::mode_frame_count.get(g));
        return menu_active(tm::kTitle);
      },
      600))
      << "mode " << mode();
  std::vector<int32_t> expected = {kModeTitle};
  expected.insert(expected.end(), std::begin(testcart::intro::kModes), std::end(testcart::intro::kModes));
  expected.push_back(kModeMenu);
  ASSERT_GE(modes.size(), expected.size());
  EXPECT_EQ(std::vector<int32_t>(modes.end() - static_cast<long>(expected.size()), modes.end()), expected)
      << "the title, the intro's five cut-scene modes, the main menu";
  for (int32_t m : testcart::intro::kModes) EXPECT_GE(frames[m], 1u) << "mode " << m << " built a frame";
  // None of the intro's cut-scenes has a sequence here: nothing plays or
  // waits, and the intro left the world on the boot's level.
  EXPECT_EQ(g.read(sequence(), CutsceneSequence::playing), 0);
  EXPECT_EQ(g.read(sequence(), CutsceneSequence::req_row), -1);
  EXPECT_EQ(g.read(sequence(), CutsceneSequence::req_level), -1);
  EXPECT_EQ(g.read(game::world::World::base, game::world::World::level_id), 0);
}

}  // namespace
