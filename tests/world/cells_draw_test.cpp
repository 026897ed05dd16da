// Level cell drawing into one View and through the shared sub-list, and the
// two level-table accessors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/guest/call.h"
#include "game/math/sym.h"
#include "game/records/player/player.h"
#include "game/records/player/player_manager.h"
#include "game/records/world/world_draw.h"
#include "tests/world/world_draw_fixture.h"

namespace {

using namespace worldtest;
using game::actor::WorldItem;
using game::world::ModelInstance;
using game::guest::call_guest;

// Calls the cell draw routine on a small built level and checks two results: the ordered log of
// calls to recording services, and the commands written to the display list. CellsDrawTest covers
// drawing for one View at a time. SharedCellsTest sets multi_player, which makes the first View's
// call build a sub-list that a later View's call refers to without testing any cell again. Both
// depend on the order of the log, since a missing entry shows at which test a record was rejected.
constexpr uint32_t kPlayers = 0x80390000;
// The two commands expected at the start of a cell pass, ahead of the four clip ratio commands.
const Cmd kPassStart[2] = {{0xE7000000, 0}, {0xE3000A01, 0x00100000}};

class CellsDrawTest : public WorldDrawTest {};

// Ratio 1 needs both a player array and bit 0x100 in the first record; either one missing gives 2.
TEST_F(CellsDrawTest, TheClipRatioFollowsTheFirstPlayer) {
  using game::player::Player;
  using game::player::PlayerManager;
  struct Case {
    const char* name;
    uint32_t players, state_value, ratio;
  };
  // 0xFEFF is the low sixteen bits with just 0x100 missing, so no other low bit may stand in for
  // it. The last row keeps 0x100 in memory at kPlayers while the array pointer is 0, so the
  // pointer itself has to be tested.
  const Case cases[] = {
      {"first Player with bit 0x100", kPlayers, 0x100, 1},
      {"first Player without it", kPlayers, 0xFEFF, 2},
      {"no Player array", 0, 0x100, 2},
  };
  for (const Case& c : cases) {
    // Rewinds the list so that each case's commands start at the same address instead of following
    // the previous case's.
    game::kernel::words::display_list_head.set(g, kDrawList);
    g.write(PlayerManager::base, PlayerManager::player_array, c.players);
    g.write(kPlayers, Player::state_value, c.state_value);
    // No cell has been built, so just the two calls that frame a pass remain.
    EXPECT_EQ(run(sym::world_cells_draw, kDrawViews[0]),
              (std::vector<std::string>{"frame_render_reset", "scene_render 0 1"}))
        << c.name;
    std::vector<Cmd> want(std::begin(kPassStart), std::end(kPassStart));
    for (const Cmd& cmd : clip_ratio(c.ratio)) want.push_back(cmd);
    EXPECT_EQ(list(), want) << c.name << "\n" << dlkit::disasm(list());
  }
}

// Four instances each stop at a different point: the layer bits, the rectangle, the frustum, and
// the last one is drawn. The log can tell them apart because only the frustum test is a recorded
// call.
TEST_F(CellsDrawTest, TheCheapestTestRejectsFirst) {
  const BuiltCell c = cell(4, 0);
  cell(1, 1, 200.0f, 300.0f);                                      // outside both Views: not even touched
  g.write(c.instances[0], ModelInstance::placement_word, 2u);      // layer bits miss the View's mask
  box(g, c.instances[1] + ModelInstance::bounds, 100.0f, 110.0f);  // outside the rectangle
  culled.insert(c.instances[2] + ModelInstance::bounds);           // outside the frustum
  // A stale count, so that the 0 expected at the end proves the cell draw resets the sorted list.
  g.write(W, World::sorted_draw_count, 7);
  // I0.0 and I0.1 have no frustum entry, so they were rejected before that call. The second cell
  // has no res_touch entry at all.
  EXPECT_EQ(
      run(sym::world_cells_draw, kDrawViews[0]),
      (std::vector<std::string>{"frame_render_reset", "res_touch C0", "box_in_frustum V0.planes I0.2",
                                "box_in_frustum V0.planes I0.3", "model_instance_draw I0.3", "scene_render 0 1"}));
  // The cell handle is written on an instance that passes its tests; a rejected one keeps 0 here,
  // outside the first frame.
  for (uint32_t i = 0; i < 3; i++) EXPECT_EQ(g.read(c.instances[i], ModelInstance::cell), 0u) << i;
  EXPECT_EQ(g.read(c.instances[3], ModelInstance::cell), c.handle);
  EXPECT_EQ(g.read(W, World::sorted_draw_count), 0);
}

TEST_F(CellsDrawTest, OnTheFirstFrameEveryInstanceOfASeenCellAsksForItsLight) {
  game::kernel::words::mode_frame_count.set(g, 0);
  const BuiltCell c = cell(2, 0);
  // Its x range of 200 to 300 lies outside the View, so its instance gets neither a request nor a
  // handle.
  const BuiltCell unseen = cell(1, 0, 200.0f, 300.0f);
  g.write(c.instances[0], ModelInstance::placement_word, 0u);  // culled by its layer bits
  EXPECT_EQ(run(sym::world_cells_draw, kDrawViews[1]),
            (std::vector<std::string>{"frame_render_reset", "res_touch C0", "model_instance_light_request I0.0",
                                      "model_instance_light_request I0.1", "box_in_frustum V1.planes I0.1",
                                      "model_instance_draw I0.1", "scene_render 0 1"}));
  // Unlike on later frames, the handle is set even on a culled instance.
  EXPECT_EQ(g.read(c.instances[0], ModelInstance::cell), c.handle);
  EXPECT_EQ(g.read(unseen.instances[0], ModelInstance::cell), 0u);
}

// The list has room for 32 records. Thirty instances and three items make 33, so items 0 and 1
// take the last two places and item 2 is lost without being drawn directly.
TEST_F(CellsDrawTest, DepthSortedRecordsAreListedAndThe33rdIsDropped) {
  const BuiltCell c = cell(30, 3);
  // Flag 0x4 sends an instance to the sorted list instead of drawing it at once.
  for (uint32_t i = 0; i < 30; i++) g.write(c.instances[i], ModelInstance::flags, uint16_t{0x4});
  // 0x2 is needed for an item to be shown at all; 0x20 is what moves it to the sorted list.
  for (uint32_t i = 0; i < 3; i++) g.write(c.items[i], WorldItem::flags, uint16_t{0x22});
  const std::vector<std::string> calls = run(sym::world_cells_draw, kDrawViews[0]);
  // The draw calls are logged as a name ending in "_draw" and a space, so this catches a record of
  // either kind drawn at once.
  for (const std::string& l : calls) EXPECT_EQ(l.find("_draw "), std::string::npos) << l;
  // Records are listed in the order they are visited, the cell's instances before its items.
  std::vector<uint32_t> want(c.instances.begin(), c.instances.end());
  want.push_back(c.items[0]);
  want.push_back(c.items[1]);
  EXPECT_EQ(sorted(), want);
}

// An item has to pass its flags, layer bits and the active area before the frustum is tried.
TEST_F(CellsDrawTest, WhichItemsAreDrawn) {
  struct Case {
    const char* name;
    uint16_t flags;
    uint32_t visibility;
    float x0, x1;  // box; the active area here ends at 20
    bool drawn;
  };
  // Each row after the first changes one thing from the shown item, so a failure points at a
  // single test.
  const Case cases[] = {
      {"shown", 0x2, 1, 0.0f, 10.0f, true},
      {"taken (flag 1)", 0x3, 1, 0.0f, 10.0f, false},
      {"not initialised (flag 2 clear)", 0x0, 1, 0.0f, 10.0f, false},
      {"layer bits miss the View's", 0x2, 2, 0.0f, 10.0f, false},
      {"outside the active area", 0x2, 1, 30.0f, 40.0f, false},
  };
  // The upper x edge is 20, so a box from 0 to 10 meets the area and one from 30 to 40 misses it.
  rect(game::screen::kWorldActiveArea, -1000.0f, -1000.0f, 20.0f, 1000.0f);
  const BuiltCell c = cell(0, 1);
  for (const Case& k : cases) {
    g.write(c.items[0], WorldItem::flags, k.flags);
    g.write(c.items[0], WorldItem::visibility, k.visibility);
    box(g, c.items[0] + WorldItem::box.off, k.x0, k.x1);
    const std::vector<std::string> calls = run(sym::world_cells_draw, kDrawViews[0]);
    EXPECT_EQ(log.count("world_item_draw T0.0"), k.drawn ? 1 : 0) << k.name;
    // A rejected item must not even reach the frustum test, hence the same count as for the draw.
    EXPECT_EQ(log.count("box_in_frustum V0.planes T0.0"), k.drawn ? 1 : 0) << k.name;
    // The pass is closed even when nothing in the cell was drawn.
    EXPECT_EQ(calls.back(), "scene_render 0 1") << k.name;
  }
}

// The two tables are laid out differently: one finds an entry through a stored offset, the other
// by multiplying a record size.
TEST_F(CellsDrawTest, TheLevelTableAccessors) {
  const uint32_t models = put_offset_block(g, arena, {bytes_entry(8), bytes_entry(12), bytes_entry(4)});
  g.write(W, World::model_table, models);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::world_table64_entry, W, 2),
            call_guest<uint32_t>(g, sym::block_entry, models, 2));
  // Entry i has its offset in word i + 1, counted from the start of the block, so entry 2 uses the
  // word at byte 12.
  EXPECT_EQ(call_guest<uint32_t>(g, sym::world_table64_entry, W, 2), models + g.u32(models + 4 * 3));
  const uint32_t lights = arena.take(g, 64);
  // The first word is the record size that the accessor multiplies by.
  g.write_u32(lights, 12);
  g.write(W, World::light_data, lights);
  // Record 3 starts after the 8-byte header and three records of 12 bytes: 8 + 36 = 44.
  EXPECT_EQ(call_guest<uint32_t>(g, sym::world_table84_entry, W, 3), lights + 8 + 36);
}

// Runs the same routine with multi_player set, which selects the shared sub-list.
class SharedCellsTest : public WorldDrawTest {
 protected:
  void SetUp() override {
    WorldDrawTest::SetUp();
    game::player::multi_player.set(g, 1);
  }
};

// A built cell is not enough: with no active View the routine returns before the reset call, and
// the sub-list word stays 0 so a later call can still build.
TEST_F(SharedCellsTest, WithoutAViewNothingIsEmitted) {
  g.write(Screen::base, Screen::first_active, 0u);
  cell(1, 1);
  EXPECT_TRUE(run(sym::world_cells_draw, kDrawViews[0]).empty());
  EXPECT_TRUE(list().empty());
  EXPECT_EQ(game::world::frame_words::shared_geometry_list.get(g), 0u);
}

TEST_F(SharedCellsTest, TheFirstViewBuildsTheSubListAndEveryViewCallsIt) {
  cell(1, 1);
  EXPECT_EQ(run(sym::world_cells_draw, kDrawViews[0]),
            (std::vector<std::string>{"frame_render_reset", "res_touch C0", "box_in_frustum V0.planes I0.0",
                                      "model_instance_draw I0.0", "box_in_frustum V0.planes T0.0",
                                      "world_item_draw T0.0", "scene_render 0 1"}));
  // Commands are 8 bytes. The command at p leads past the sub-list, which starts at p + 8.
  const uint32_t p = kDrawList;
  EXPECT_EQ(game::world::frame_words::shared_geometry_list.get(g), p + 8);
  const std::vector<Cmd> built = list();
  // One jump, two pass start commands, four for the clip ratio, one end and one call make nine.
  // The recorded draws are fakes and add no commands.
  ASSERT_EQ(built.size(), 1u + 2 + 4 + 1 + 1);
  // The jump and the seven sub-list commands take eight slots, so the main list resumes at p + 64.
  const uint32_t after = p + 8 * 8;
  EXPECT_EQ(built[0], (Cmd{0xDE010000, after}));
  EXPECT_EQ(built[1], kPassStart[0]);
  EXPECT_EQ(built[2], kPassStart[1]);
  const std::vector<Cmd> ratio = clip_ratio(3);
  EXPECT_EQ(std::vector<Cmd>(built.begin() + 3, built.begin() + 7), ratio);
  EXPECT_EQ(built[7], (Cmd{0xDF000000, 0}));
  EXPECT_EQ(built[8], (Cmd{0xDE000000, p + 8}));

  // Taken before the second View's run, so that the list read below holds that View's commands
  // alone.
  const uint32_t head = game::kernel::words::display_list_head.get(g);
  EXPECT_TRUE(run(sym::world_cells_draw, kDrawViews[1]).empty());
  EXPECT_EQ(list(head), (std::vector<Cmd>{{0xDE000000, p + 8}}));
}

// While building, a record counts as seen if either View sees it, whichever View the call is for.
// Frame 0 and an active area far from everything are set to show that neither has an effect here.
TEST_F(SharedCellsTest, TheUnionDecidesWithoutLightRequestsOrTheActiveArea) {
  game::kernel::words::mode_frame_count.set(g, 0);
  // Replaces the Views' own masks in the layer test: a placement word of 2 passes and one of 1
  // does not.
  game::screen::views_area_mask.set(g, 2u);
  rect(game::screen::kWorldActiveArea, 500.0f, 500.0f, 600.0f, 600.0f);  // misses everything
  const BuiltCell c = cell(3, 1);
  g.write(c.instances[0], ModelInstance::placement_word, 1u);  // only the Views' own masks
  g.write(c.instances[1], ModelInstance::placement_word, 2u);
  g.write(c.instances[2], ModelInstance::placement_word, 2u);
  g.write(c.items[0], WorldItem::visibility, 2u);
  // Seen by the second View only: drawn all the same.
  rect(kDrawViews[0] + View::frustum_bounds_xz, -100.0f, -100.0f, -60.0f, 100.0f);
  box(g, c.instances[2] + ModelInstance::bounds, -80.0f, -70.0f);
  const std::vector<std::string> calls = run(sym::world_cells_draw, kDrawViews[1]);
  // The planes named are those of the View whose rectangle the box meets: V1 for I0.1, and V0 for
  // I0.2, although the call is for V1.
  EXPECT_EQ(calls, (std::vector<std::string>{"frame_render_reset", "res_touch C0", "box_in_frustum V1.planes I0.1",
                                             "model_instance_draw I0.1", "box_in_frustum V0.planes I0.2",
                                             "model_instance_draw I0.2", "box_in_frustum V1.planes T0.0",
                                             "world_item_draw T0.0", "scene_render 0 1"}));
}

// The layer test needs one bit in common with the union mask, so visibility 3 passes against mask
// 1 while 2 fails.
TEST_F(SharedCellsTest, WhichItemsAreDrawn) {
  struct Case {
    const char* name;
    uint16_t flags;
    uint32_t visibility;
    bool drawn;
  };
  const Case cases[] = {
      {"shown", 0x2, 1, true},
      {"taken (flag 1)", 0x3, 1, false},
      {"not initialised (flag 2 clear)", 0x0, 1, false},
      {"taken and not initialised", 0x1, 1, false},
      {"layer bits miss the union", 0x2, 2, false},
      {"layer bits meet the union in part", 0x2, 3, true},
  };
  game::screen::views_area_mask.set(g, 1u);
  rect(game::screen::kWorldActiveArea, 500.0f, 500.0f, 600.0f, 600.0f);  // no active-area test here
  const BuiltCell c = cell(0, 1);
  for (const Case& k : cases) {
    // With the word left set, the next run would just call the earlier sub-list and test no item.
    game::world::frame_words::shared_geometry_list.set(g, 0u);  // a new frame
    g.write(c.items[0], WorldItem::flags, k.flags);
    g.write(c.items[0], WorldItem::visibility, k.visibility);
    const std::vector<std::string> calls = run(sym::world_cells_draw, kDrawViews[0]);
    EXPECT_EQ(log.count("world_item_draw T0.0"), k.drawn ? 1 : 0) << k.name;
    EXPECT_EQ(log.count("box_in_frustum V0.planes T0.0"), k.drawn ? 1 : 0) << k.name << ": rejected first";
    EXPECT_EQ(calls.back(), "scene_render 0 1") << k.name;
  }
}

// The second View's cell draw does not reset the sorted list, so the instance stays listed from
// the build while the actor pass adds its actor once more.
TEST_F(SharedCellsTest, FlagFourActorsAreListedAgainForEveryLaterView) {
  const BuiltCell c = cell(1, 0);
  g.write(c.instances[0], ModelInstance::flags, uint16_t{0x4});
  frame_actor(game::world::kActorDepthSorted);
  for (uint32_t v : kDrawViews) {
    log.clear();
    // These are called directly because run starts the log afresh, which would leave just the last
    // routine's calls.
    for (uint32_t addr :
         std::initializer_list<uint32_t>{sym::world_cells_draw, sym::world_actor_list_draw, sym::world_draw_sorted})
      game::guest::call_guest(g, addr, W, v);
    const std::string view = v == kDrawViews[0] ? "V0" : "V1";
    // For V1 the list holds the actor twice, from V0's pass and its own, so it is drawn twice.
    EXPECT_EQ(log.count("actor_draw A0 " + view), v == kDrawViews[0] ? 1 : 2) << view;
    EXPECT_EQ(log.count("model_instance_draw I0.0"), 1) << view;
  }
  EXPECT_EQ(sorted(), (std::vector<uint32_t>{c.instances[0], g.read(W, World::frame_actors[0]),
                                             g.read(W, World::frame_actors[0])}));
}

}  // namespace
